import QtQuick
import Quenda.UI
import Quenda.Export

// A mute print: the caption under the mode, the mix source section open.
Item {
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight

    PrintEditorSheetPreview {
        id: preview
        mode: "edit"
        muted: true
    }

    PrintEditorSheet {
        id: sheet
        anchors.fill: parent
        model: preview.model
        Binding {
            target: sheet.sheet
            when: sheet.sheet !== null
            property: "isMixSourceExpanded"
            value: true
        }
    }
}
