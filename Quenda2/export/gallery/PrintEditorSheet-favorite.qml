import QtQuick
import Quenda.UI
import Quenda.Export

// An edited print that is a favourite: the star filled and yellow.
Item {
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight

    PrintEditorSheetPreview {
        id: preview
        mode: "edit"
        favorite: true
    }

    PrintEditorSheet {
        id: sheet
        anchors.fill: parent
        model: preview.model

    }
}
