import QtQuick
import Quenda.UI
import Quenda.Export

// The ticked Drums folder collapsed.
Rectangle {
    implicitWidth: 320
    implicitHeight: 300
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "tracksCollapsed"
    }
    PrintTrackPicker {
        x: 0
        y: 0
        width: parent.width
        height: parent.height
        sheet: preview.sheet
    }
}
