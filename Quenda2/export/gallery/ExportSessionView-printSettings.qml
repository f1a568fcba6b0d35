import QtQuick
import Quenda.UI
import Quenda.Export

// The export screen on its print settings page with three prints to print.
Item {
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenPreview {
        id: preview
        selectedCount: 3
        subScreen: 1
    }

    ExportSessionView {
        id: view
        anchors.fill: parent
        host: preview.host
    }

}
