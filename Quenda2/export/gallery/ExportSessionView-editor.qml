import QtQuick
import Quenda.UI
import Quenda.Export

// The export screen with the print editor sheet open.
Item {
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenPreview {
        id: preview
        editorOpen: true
    }

    ExportSessionView {
        id: view
        anchors.fill: parent
        host: preview.host
    }

}
