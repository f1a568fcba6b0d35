import QtQuick
import Quenda.UI
import Quenda.Export

// From memory location 2 to the session end.
Rectangle {
    implicitWidth: 380
    implicitHeight: 110
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "rangeMarkers"
    }
    PrintRenderRangeEditor {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
