import QtQuick
import Quenda.UI

// A button in the Primary look; see QuendaButton and ButtonStyleModel.
QuendaButton {
    buttonStyle: ButtonStyleModel.Primary
}
