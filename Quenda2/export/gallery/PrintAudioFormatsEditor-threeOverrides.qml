import QtQuick
import Quenda.UI
import Quenda.Export

// Three overrides: the list shows two and scrolls.
Rectangle {
    implicitWidth: 440
    implicitHeight: 150
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "formatsThree"
    }
    PrintAudioFormatsEditor {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
