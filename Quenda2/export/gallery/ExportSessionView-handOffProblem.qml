import QtQuick
import Quenda.UI
import Quenda.Export

// The export screen after Print handed nothing over: why, above the bar.
Item {
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenPreview {
        id: preview
        selectedCount: 1
        // Pro Tools has another session open: no job can be made.
        switchedToSession: "Other Song"
    }

    ExportSessionView {
        id: view
        anchors.fill: parent
        host: preview.host
    }

    Component.onCompleted: view.controller.startPrint(false)
}
