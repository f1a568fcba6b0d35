import QtQuick
import Quenda.UI

// A control of the bar's controls group that comes in with a fade, sliding in from the trailing
// edge unless motion is reduced. It holds one control and is as large as it.
Item {
    id: slot

    required property BottomNavigationBarModel model
    property bool shown: false
    default property alias content: holder.data

    // The one control it holds decides its size.
    readonly property Item control: holder.children.length > 0 ? holder.children[0] : null

    visible: shown
    implicitWidth: control ? control.implicitWidth : 0
    implicitHeight: control ? control.implicitHeight : 0

    Item {
        id: holder
        anchors.fill: parent
        transform: Translate { id: shift }
    }

    Binding { target: slot.control; property: "width"; value: slot.width; when: slot.control !== null }
    Binding { target: slot.control; property: "height"; value: slot.height; when: slot.control !== null }

    // What is there when the bar appears is simply there; only later arrivals come in.
    property bool appeared: false
    Component.onCompleted: appeared = true

    onShownChanged: {
        if (shown && appeared)
            entrance.restart()
    }

    ParallelAnimation {
        id: entrance
        NumberAnimation {
            target: holder
            property: "opacity"
            from: 0
            to: 1
            duration: Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: shift
            property: "x"
            from: slot.model && slot.model.slotsMoveFromTrailingEdge ? slot.implicitWidth : 0
            to: 0
            duration: Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
    }
}
