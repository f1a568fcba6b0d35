import QtQuick
import Quenda.UI

// The house button that leads back to the dashboard: at once, or after the confirmation when the
// screen holds work that leaving would clear (its model decides).
BarIconButton {
    id: control

    property HomeExitConfirmationButtonModel buttonModel: HomeExitConfirmationButtonModel {}

    systemImage: buttonModel.systemImage
    name: buttonModel.name
    help: buttonModel.help
    onClicked: buttonModel.press()

    HomeExitConfirmation {
        confirmation: control.buttonModel.confirmation
    }
}
