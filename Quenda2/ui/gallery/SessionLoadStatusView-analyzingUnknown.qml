import QtQuick
import Quenda.UI

// Analysis of an empty batch: 0 of 0 and a spinner.
Rectangle {
    width: 640
    height: 400
    color: Theme.windowBackground

    SessionLoadStatusPreviewSource {
        id: previewSource
        recognising: true
    }

    SessionLoadStatusView {
        id: view
        anchors.fill: parent
        source: previewSource
    }
}
