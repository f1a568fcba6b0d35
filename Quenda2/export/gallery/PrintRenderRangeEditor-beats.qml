import QtQuick
import Quenda.UI
import Quenda.Export

// A bars-and-beats range from 1|1|000 to 17|1|000.
Rectangle {
    implicitWidth: 420
    implicitHeight: 90
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "rangeBeats"
    }
    PrintRenderRangeEditor {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
