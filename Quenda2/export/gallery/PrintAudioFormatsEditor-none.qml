import QtQuick
import Quenda.UI
import Quenda.Export

// A print that uses the run's formats: the add button alone.
Rectangle {
    implicitWidth: 420
    implicitHeight: 60
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "formatsNone"
    }
    PrintAudioFormatsEditor {
        x: 16
        y: 16
        width: parent.width - 2 * 16
        sheet: preview.sheet
    }
}
