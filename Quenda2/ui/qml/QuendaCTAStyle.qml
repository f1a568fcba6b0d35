import QtQuick
import Quenda.UI

// A button in the call-to-action look (isPrimary and isCompact set at every use); see QuendaButton and ButtonStyleModel.
QuendaButton {
    buttonStyle: ButtonStyleModel.CTA
}
