import QtQuick
import Quenda.UI
import Quenda.Export

// A full-mix print with the audio formats section open: the full-mix caption, no tracks ticked.
Item {
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight

    PrintEditorSheetPreview {
        id: preview
        mode: "edit"
        fullMix: true
    }

    PrintEditorSheet {
        id: sheet
        anchors.fill: parent
        model: preview.model
        Binding {
            target: sheet.sheet
            when: sheet.sheet !== null
            property: "isAudioFormatExpanded"
            value: true
        }
    }
}
