import QtQuick
import Quenda.UI

// A secondary action's button: the panel chrome's neutral style in the panel chrome, the
// platform's bordered style otherwise.
QuendaButton {
    buttonStyle: ButtonStyleModel.SecondaryChoice
}
