import QtQuick
import Quenda.UI

// An AAF file: the format is named and only Back to Home is offered.
Rectangle {
    width: 640
    height: 400
    color: Theme.windowBackground

    SessionLoadStatusPreviewSource {
        id: previewSource
        phase: SessionLoadStatusPreviewSource.Failed
        aafFailure: true
        failureMessage: "\u2018Mix.aaf\u2019 is an AAF interchange file. Open it in Pro Tools with Import Session Data."
    }

    SessionLoadStatusView {
        id: view
        anchors.fill: parent
        source: previewSource
    }
}
