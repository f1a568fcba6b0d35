import QtQuick
import Quenda.UI
import Quenda.Export

// The export screen asking "Run this print?" with two jobs already queued.
Item {
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenPreview {
        id: preview
        queuedCount: 2
    }

    ExportSessionView {
        id: view
        anchors.fill: parent
        host: preview.host
    }

    // Once the screen is in its window (the dialog opens in the window's overlay).
    Timer {
        running: true
        interval: 0
        onTriggered: view.controller.requestPrint()
    }
}
