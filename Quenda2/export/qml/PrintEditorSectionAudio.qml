import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// The audio formats section: the print's own format overrides.
ColumnLayout {
    id: audio

    required property PrintEditorSheetModel editor

    spacing: editor.state.rowSpacing

    PrintAudioFormatsEditor {
        objectName: "audioFormatsEditor"
        Layout.fillWidth: true
        sheet: audio.editor.state
    }
}
