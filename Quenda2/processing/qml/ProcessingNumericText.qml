import QtQuick
import Quenda.UI

// A line of text whose changes count up: the old text rises out and fades while the new one
// rises in from below, with an ease-out of `duration` (none while `animated` is false).
Item {
    id: root

    property string text
    property font font: Theme.subheadlineFont
    property color color: Theme.textSecondary
    property bool animated: true
    property int duration: 200

    implicitWidth: Math.max(current.implicitWidth, leaving.visible ? leaving.implicitWidth : 0)
    implicitHeight: current.implicitHeight
    clip: true

    onTextChanged: {
        if (!animated || !completed) {
            current.text = root.text
            return
        }
        leaving.text = current.text
        current.text = root.text
        roll.restart()
    }
    property bool completed: false
    Component.onCompleted: {
        current.text = root.text
        completed = true
    }

    Text {
        id: leaving
        objectName: "leavingText"
        width: root.width
        visible: roll.running
        font: root.font
        color: root.color
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    Text {
        id: current
        objectName: "numericText"
        width: root.width
        font: root.font
        color: root.color
        maximumLineCount: 1
        elide: Text.ElideRight
    }

    ParallelAnimation {
        id: roll
        NumberAnimation { target: current; property: "y"; from: current.height * 0.5; to: 0; duration: root.duration; easing.type: Easing.OutCubic }
        NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: root.duration; easing.type: Easing.OutCubic }
        NumberAnimation { target: leaving; property: "y"; from: 0; to: -leaving.height * 0.5; duration: root.duration; easing.type: Easing.OutCubic }
        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: root.duration; easing.type: Easing.OutCubic }
        onStopped: { current.y = 0; current.opacity = 1 }
    }
}
