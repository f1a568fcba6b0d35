import QtQuick
import Quenda.UI

// The toast after a job went to the queue, floating over the bottom of its host.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 520
    implicitHeight: 220
    UiEnvironment.reduceMotion: true

    CommitToast {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        shown: true
        message: "Added “Demo” to the queue"
    }
}
