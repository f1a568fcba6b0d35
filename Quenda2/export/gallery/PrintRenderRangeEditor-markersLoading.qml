import QtQuick
import Quenda.UI
import Quenda.Export

// The memory locations are being read.
Rectangle {
    implicitWidth: 380
    implicitHeight: 60
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "rangeMarkersLoading"
    }
    PrintRenderRangeEditor {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
