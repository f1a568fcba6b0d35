import QtQuick
import Quenda.UI
import Quenda.Export

// An end that comes before the start: the warning.
Rectangle {
    implicitWidth: 380
    implicitHeight: 140
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "rangeMarkersProblem"
    }
    PrintRenderRangeEditor {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
