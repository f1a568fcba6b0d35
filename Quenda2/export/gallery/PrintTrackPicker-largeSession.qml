import QtQuick
import Quenda.UI
import Quenda.Export

// A session of 512 rows.
Rectangle {
    implicitWidth: 320
    implicitHeight: 420
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "tracksLarge"
    }
    PrintTrackPicker {
        x: 0
        y: 0
        width: parent.width
        height: parent.height
        sheet: preview.sheet
    }
}
