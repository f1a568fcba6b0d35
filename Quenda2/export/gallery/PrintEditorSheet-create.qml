import QtQuick
import Quenda.UI
import Quenda.Export

// A new print in a session of twelve tracks: "Create Print" disabled until something is chosen.
Item {
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight

    PrintEditorSheetPreview {
        id: preview
        mode: "create"
    }

    PrintEditorSheet {
        id: sheet
        anchors.fill: parent
        model: preview.model

    }
}
