import QtQuick
import Quenda.UI

// The confirmation open over the editor: nothing to count, so the button only says Leave.
Rectangle {
    implicitWidth: 520
    implicitHeight: 320
    color: Theme.windowBackground

    HomeExitConfirmationButton {
        x: 24
        y: 24
        buttonModel: HomeExitConfirmationButtonModel {
            hasUnsavedWork: true
            itemCount: 0
            itemNoun: "Track"
            title: "Leave the editor?"
            Component.onCompleted: press()
        }
    }
}
