import QtQuick
import Quenda.UI

// The timecode field with no value yet: four empty cells.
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

    }
}
