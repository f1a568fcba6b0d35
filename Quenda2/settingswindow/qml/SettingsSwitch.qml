import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// A settings row's switch: a rounded track that takes the accent when on, its knob at the end it
// is set to, and the focus ring while Tab has it. The row's title is its label on screen; set
// Accessible.name to it.
T.Switch {
    id: control

    implicitWidth: track.width
    implicitHeight: track.height
    padding: 0

    indicator: Rectangle {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 18
        radius: height / 2
        color: control.checked ? Theme.controlAccent : Theme.quaternaryFill
        border.color: Theme.separator

        FocusRing {
            shown: control.visualFocus
            radius: track.radius + gap + border.width
        }

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: 7
            color: Theme.textPrimary
        }
    }
    contentItem: Item {}
}
