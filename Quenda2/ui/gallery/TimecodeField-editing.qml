import QtQuick
import Quenda.UI

// The timecode field while the minutes are typed: 5 in the focused cell, 00:05:00:00 written.
Rectangle {
    implicitWidth: 220
    implicitHeight: 80
    color: Theme.windowBackground

    TimecodeField {
        id: field
        x: 16
        y: 16
        label: "Start"
        text: ""
        Component.onCompleted: {
            field.model.focusedCell = 1
            field.model.setCell(1, "5")
        }
    }
}
