import QtQuick
import Quenda.UI
import Quenda.Export

// The export screen when the session could not be read.
Item {
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenPreview {
        id: preview
        stage: "failed"
    }

    ExportSessionView {
        id: view
        anchors.fill: parent
        host: preview.host
    }

}
