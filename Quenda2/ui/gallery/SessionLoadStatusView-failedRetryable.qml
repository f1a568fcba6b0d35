import QtQuick
import Quenda.UI

// A generic failure naming its session: Try Again and Back to Home.
Rectangle {
    width: 640
    height: 400
    color: Theme.windowBackground

    SessionLoadStatusPreviewSource {
        id: previewSource
        phase: SessionLoadStatusPreviewSource.Failed
        failureMessage: "Pro Tools didn't report \u2018Mix.ptx\u2019 as open after 3 minutes."
    }

    SessionLoadStatusView {
        id: view
        anchors.fill: parent
        source: previewSource
    }
}
