import QtQuick
import Quenda.UI
import Quenda.Export

// The export screen on its prints page with two of three prints selected.
Item {
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenPreview {
        id: preview
        selectedCount: 2
    }

    ExportSessionView {
        id: view
        anchors.fill: parent
        host: preview.host
    }

}
