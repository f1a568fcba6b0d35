import QtQuick
import Quenda.UI
import Quenda.Export

// The selection is being read.
Rectangle {
    implicitWidth: 300
    implicitHeight: 80
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "selectionReading"
    }
    PrintSelectionRangeSection {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
