import QtQuick
import Quenda.UI

// A generic failure without a session: Back to Home only.
Rectangle {
    width: 640
    height: 400
    color: Theme.windowBackground

    SessionLoadStatusPreviewSource {
        id: previewSource
        phase: SessionLoadStatusPreviewSource.Failed
        failureNamesSession: false
        failureMessage: "Pro Tools quit while the session was opening."
    }

    SessionLoadStatusView {
        id: view
        anchors.fill: parent
        source: previewSource
    }
}
