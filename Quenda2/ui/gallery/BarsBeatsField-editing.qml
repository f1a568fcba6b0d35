import QtQuick
import Quenda.UI

// The bars-and-beats field after 4 and "|" in the bar cell: 4|1|000 written, the beat cell focused.
Rectangle {
    implicitWidth: 220
    implicitHeight: 80
    color: Theme.windowBackground

    BarsBeatsField {
        id: field
        x: 16
        y: 16
        label: "Start"
        text: ""
        Component.onCompleted: {
            field.model.focusedCell = 0
            field.model.setCell(0, "4")
            field.model.setCell(0, "4|")
        }
    }
}
