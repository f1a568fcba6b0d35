import QtQuick
import Quenda.UI
import Quenda.Export

// Nothing selected in Pro Tools.
Rectangle {
    implicitWidth: 300
    implicitHeight: 80
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "selectionNone"
    }
    PrintSelectionRangeSection {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
