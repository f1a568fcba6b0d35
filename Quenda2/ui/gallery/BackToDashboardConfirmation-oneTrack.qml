import QtQuick
import Quenda.UI

// The confirmation open over the editor: a single track, named in the singular.
Rectangle {
    implicitWidth: 520
    implicitHeight: 320
    color: Theme.windowBackground

    HomeExitConfirmationButton {
        x: 24
        y: 24
        buttonModel: HomeExitConfirmationButtonModel {
            hasUnsavedWork: true
            itemCount: 1
            itemNoun: "Track"
            title: "Leave the editor?"
            Component.onCompleted: press()
        }
    }
}
