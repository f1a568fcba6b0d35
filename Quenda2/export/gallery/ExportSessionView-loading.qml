import QtQuick
import Quenda.UI
import Quenda.Export

// The export screen while it reads the session from Pro Tools.
Item {
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenPreview {
        id: preview
        stage: "loading"
    }

    ExportSessionView {
        id: view
        anchors.fill: parent
        host: preview.host
    }

}
