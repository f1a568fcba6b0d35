import QtQuick
import Quenda.UI
import Quenda.Export

// Editing "Drum Stem" (its tracks ticked, a timecode range) with the range section open.
Item {
    // Captured at rest: the range section's height does not spring.
    UiEnvironment.reduceMotion: true
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight

    PrintEditorSheetPreview {
        id: preview
        mode: "edit"
    }

    PrintEditorSheet {
        id: sheet
        anchors.fill: parent
        model: preview.model
        Binding {
            target: sheet.sheet
            when: sheet.sheet !== null
            property: "isRangeExpanded"
            value: true
        }
    }
}
