import QtQuick
import Quenda.UI
import Quenda.EditSession

// The editor page after the session failed to open: the failure card over the empty canvas.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 560
    color: Theme.windowBackground
    UiEnvironment.reduceMotion: true

    SessionLoadStatusPreviewSource {
        id: status
        phase: SessionLoadStatusPreviewSource.Failed
        failureMessage: "Pro Tools didn't open the session."
    }
    EditSessionPreview {
        id: preview
        trackCount: 0
        loadStatus: status
    }
    EditSessionView {
        anchors.fill: parent
        model: preview.model
        engine: preview.engine
        reduceMotion: true
        hudBottomInset: 20
    }
}
