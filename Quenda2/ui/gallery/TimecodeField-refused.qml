import QtQuick
import Quenda.UI

// The timecode field after an Arabic-Indic three was typed behind the minutes: refused, the cell keeps 02.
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
        Component.onCompleted: field.model.setCell(1, "02\u0663")
    }
}
