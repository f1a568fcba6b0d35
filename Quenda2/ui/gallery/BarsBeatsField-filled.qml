import QtQuick
import Quenda.UI

// The bars-and-beats field showing 12|3|480.
Rectangle {
    implicitWidth: 220
    implicitHeight: 80
    color: Theme.windowBackground

    BarsBeatsField {
        id: field
        x: 16
        y: 16
        label: "Start"
        text: "12|3|480"

    }
}
