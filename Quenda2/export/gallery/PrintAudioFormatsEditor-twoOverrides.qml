import QtQuick
import Quenda.UI
import Quenda.Export

// A WAV override and an MP3 override.
Rectangle {
    implicitWidth: 440
    implicitHeight: 150
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "formatsTwo"
    }
    PrintAudioFormatsEditor {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
