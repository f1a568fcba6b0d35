import QtQuick
import Quenda.UI

// A row with nothing chosen yet, a regular row and a compact row whose long entry truncates.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 460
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
        }
        VPicker {
            width: parent.width
            title: "Place Tracks"
            items: ["After the last track", "Before the first track"]
            selectedItem: "After the last track"
        }
        VPicker {
            width: parent.width
            title: "Marker"
            layoutWidth: LayoutWidth.Compact
            items: ["Chorus two, second half with the long lead-in before the bridge", "Verse"]
            selectedItem: "Chorus two, second half with the long lead-in before the bridge"
        }
    }
}
