import QtQuick
import Quenda.UI

// The primary action's button: the panel chrome's primary style when the window shows the panel
// chrome, the platform's prominent style otherwise.
QuendaButton {
    buttonStyle: ButtonStyleModel.PrimaryChoice
}
