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

    // The confirmation, a Quick Controls dialog, is made on its first presentation and kept: most
    // buttons are never pressed with work to lose, and a dialog for each would weigh on the first
    // frame of every bar that shows one.
    Loader {
        id: confirmationLoader

        function make() {
            if (item === null && control.buttonModel.confirmation.isPresented)
                setSource(Qt.resolvedUrl("HomeExitConfirmation.qml"), { confirmation: control.buttonModel.confirmation })
        }
    }
    Binding {
        target: confirmationLoader.item
        property: "confirmation"
        value: control.buttonModel.confirmation
        when: confirmationLoader.item !== null
    }
    Connections {
        target: control.buttonModel.confirmation
        function onIsPresentedChanged() { confirmationLoader.make() }
    }
    onButtonModelChanged: confirmationLoader.make()
    Component.onCompleted: confirmationLoader.make()
}
