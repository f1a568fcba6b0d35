import QtQuick
import Quenda.UI

// The bars-and-beats field given 1|1: the ticks read as 000.
Rectangle {
    implicitWidth: 220
    implicitHeight: 80
    color: Theme.windowBackground

    BarsBeatsField {
        id: field
        x: 16
        y: 16
        label: "Start"
        text: "1|1"

    }
}
