import QtQuick
import Quenda.UI
import Quenda.Export

// The compact width class: the editor column above the two panes, 680 points wide.
Item {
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
        layoutWidth: LayoutWidth.Compact
    }
}
