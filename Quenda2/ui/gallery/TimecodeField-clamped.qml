import QtQuick
import Quenda.UI

// The timecode field given 99:99:99:99: the cells show it clamped to 99:59:59:99.
Rectangle {
    implicitWidth: 220
    implicitHeight: 80
    color: Theme.windowBackground

    TimecodeField {
        id: field
        x: 16
        y: 16
        label: "Start"
        text: "99:99:99:99"

    }
}
