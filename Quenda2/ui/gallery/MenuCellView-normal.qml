import QtQuick
import Quenda.UI

// A closed cell showing the current choice, and one whose long title truncates in the middle.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 280
    implicitHeight: cells.implicitHeight + 32

    Column {
        id: cells
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 8

        MenuCellView {
            width: parent.width
            items: ["wav", "aiff", "mp3"]
            selection: "wav"
            itemTitle: (item) => item.toUpperCase()
        }
        MenuCellView {
            width: parent.width
            items: ["Stems to Bus 1 and Bus 2 with a very long route name"]
            selection: "Stems to Bus 1 and Bus 2 with a very long route name"
        }
    }
}
