import QtQuick
import Quenda.UI

// A button in the Chrome look; see QuendaButton and ButtonStyleModel.
QuendaButton {
    buttonStyle: ButtonStyleModel.Chrome
}
