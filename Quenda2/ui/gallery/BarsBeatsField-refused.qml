import QtQuick
import Quenda.UI

// The bars-and-beats field after a full-width five was typed behind the bar: refused, the cell keeps 4.
Rectangle {
    implicitWidth: 220
    implicitHeight: 80
    color: Theme.windowBackground

    BarsBeatsField {
        id: field
        x: 16
        y: 16
        label: "Start"
        text: "4|2|000"
        Component.onCompleted: field.model.setCell(0, "4\uFF15")
    }
}
