import QtQuick
import Quenda.UI

// A button in the Bordered look; see QuendaButton and ButtonStyleModel.
QuendaButton {
    buttonStyle: ButtonStyleModel.Bordered
}
