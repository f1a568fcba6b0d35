import QtQuick
import Quenda.UI
import Quenda.Export

// The export screen with no print selected: no status, Print and Add to Queue disabled.
Item {
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenPreview {
        id: preview
        selectedCount: 0
    }

    ExportSessionView {
        id: view
        anchors.fill: parent
        host: preview.host
    }

}
