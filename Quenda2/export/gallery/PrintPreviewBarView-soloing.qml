import QtQuick
import Quenda.UI
import Quenda.Export

// The preview bar on its own, in the "previewSoloing" scene of the prints list's preview data.
Rectangle {
    implicitWidth: 720
    implicitHeight: 64
    color: Theme.windowBackground

    PrintsListPreview {
        id: preview
        scene: "previewSoloing"
    }
    PrintPreviewBarView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        controller: preview.controller
        isSetSoloExport: true
    }
}
