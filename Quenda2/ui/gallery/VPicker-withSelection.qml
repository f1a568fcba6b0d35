import QtQuick
import Quenda.UI

// A chosen value, including an optional one where "no marker" is a choice of its own.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 420
    implicitHeight: rows.implicitHeight + 32

    Column {
        id: rows
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        VPicker {
            width: parent.width
            title: "Import At"
            items: ["Session Start", "Selection", "Marker"]
            selectedItem: "Marker"
        }
        VPicker {
            width: parent.width
            title: "Marker"
            items: [null, "Verse", "Chorus"]
            selectedItem: null
            itemTitle: (item) => item === null ? "None" : item
        }
    }
}
