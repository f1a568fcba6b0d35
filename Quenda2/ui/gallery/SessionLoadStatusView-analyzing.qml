import QtQuick
import Quenda.UI

// Track analysis under way: track 3 of 5, 40%.
Rectangle {
    width: 640
    height: 400
    color: Theme.windowBackground

    SessionLoadStatusPreviewSource {
        id: previewSource
        recognising: true
        batchCompleted: 2
        batchTotal: 5
    }

    SessionLoadStatusView {
        id: view
        anchors.fill: parent
        source: previewSource
    }
}
