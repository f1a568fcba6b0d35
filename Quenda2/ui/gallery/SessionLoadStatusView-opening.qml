import QtQuick
import Quenda.UI

// The session opening, with Cancel.
Rectangle {
    width: 640
    height: 400
    color: Theme.windowBackground

    SessionLoadStatusPreviewSource {
        id: previewSource
        phase: SessionLoadStatusPreviewSource.Opening
        openInFlight: true
    }

    SessionLoadStatusView {
        id: view
        anchors.fill: parent
        source: previewSource
        bottomInset: 40
    }
}
