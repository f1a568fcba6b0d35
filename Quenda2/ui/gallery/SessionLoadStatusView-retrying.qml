import QtQuick
import Quenda.UI

// Try Again pressed on a retryable failure: the card gives way to the opening pill.
Rectangle {
    width: 640
    height: 400
    color: Theme.windowBackground

    SessionLoadStatusPreviewSource {
        id: previewSource
        phase: SessionLoadStatusPreviewSource.Failed
        failureMessage: "Pro Tools didn't open the session."
    }

    SessionLoadStatusView {
        id: view
        anchors.fill: parent
        source: previewSource
        Component.onCompleted: view.model.retry()
    }
}
