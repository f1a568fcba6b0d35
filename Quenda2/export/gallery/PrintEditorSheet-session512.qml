import QtQuick
import Quenda.UI
import Quenda.Export

// A new print in a session of 512 tracks (folders of eight, then top-level tracks).
Item {
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight

    PrintEditorSheetPreview {
        id: preview
        mode: "create"
        trackCount: 512
    }

    PrintEditorSheet {
        id: sheet
        anchors.fill: parent
        model: preview.model

    }
}
