import QtQuick
import Quenda.UI

// The open has run for 8 seconds: the elaboration shows.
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
        previewTakingLong: true
    }
}
