import QtQuick
import Quenda.UI

// The timecode field with a text that does not read (";" not last): the raw field.
Rectangle {
    implicitWidth: 220
    implicitHeight: 80
    color: Theme.windowBackground

    TimecodeField {
        id: field
        x: 16
        y: 16
        label: "Start"
        text: "01;02:03:04"

    }
}
