import QtQuick
import Quenda.UI
import Quenda.Export

// A session without memory locations, editing a print whose range starts at a marker.
Rectangle {
    implicitWidth: 380
    implicitHeight: 170
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "rangeNoMarkers"
    }
    PrintRenderRangeEditor {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
