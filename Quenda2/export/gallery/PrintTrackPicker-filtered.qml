import QtQuick
import Quenda.UI
import Quenda.Export

// The filter "tom" shows the matching tracks with the folders that lead to them.
Rectangle {
    implicitWidth: 320
    implicitHeight: 260
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "tracksFiltered"
    }
    PrintTrackPicker {
        x: 0
        y: 0
        width: parent.width
        height: parent.height
        sheet: preview.sheet
    }
}
