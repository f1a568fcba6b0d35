import QtQuick
import Quenda.UI

// The timecode field showing 01:02:03:04.
Rectangle {
    implicitWidth: 220
    implicitHeight: 80
    color: Theme.windowBackground

    TimecodeField {
        id: field
        x: 16
        y: 16
        label: "Start"
        text: "01:02:03:04"

    }
}
