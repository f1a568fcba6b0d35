import QtQuick
import Quenda.UI

// The bars-and-beats field with no value yet: three empty cells.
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

    }
}
