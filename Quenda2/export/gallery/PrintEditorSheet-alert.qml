import QtQuick
import Quenda.UI
import Quenda.Export

// The star tapped on a draft that cannot be a favourite: the alert over the sheet.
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
        onSheetChanged: if (sheet.sheet) sheet.editor.toggleFavorite()
    }
}
