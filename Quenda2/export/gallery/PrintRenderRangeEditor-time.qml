import QtQuick
import Quenda.UI
import Quenda.Export

// A time range from 00:00:10:00 to 00:00:20:00.
Rectangle {
    implicitWidth: 420
    implicitHeight: 90
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "rangeTime"
    }
    PrintRenderRangeEditor {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
