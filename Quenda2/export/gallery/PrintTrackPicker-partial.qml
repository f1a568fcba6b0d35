import QtQuick
import Quenda.UI
import Quenda.Export

// A folder partly ticked, a ticked folder, a hovered row and the All / Active / Hidden choice.
Rectangle {
    implicitWidth: 320
    implicitHeight: 420
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "tracks"
    }
    PrintTrackPicker {
        x: 0
        y: 0
        width: parent.width
        height: parent.height
        sheet: preview.sheet
    }
}
