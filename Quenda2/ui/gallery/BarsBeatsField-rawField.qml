import QtQuick
import Quenda.UI

// The bars-and-beats field with a text that does not read (an empty beat): the raw field.
Rectangle {
    implicitWidth: 220
    implicitHeight: 80
    color: Theme.windowBackground

    BarsBeatsField {
        id: field
        x: 16
        y: 16
        label: "Start"
        text: "1||000"

    }
}
