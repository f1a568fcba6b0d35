import QtQuick
import Quenda.UI
import Quenda.EditSession

// The editor page while the session's tracks are analysed: track 3 of 5, the pill over the canvas
// above the host's bar.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 560
    color: Theme.windowBackground
    UiEnvironment.reduceMotion: true

    SessionLoadStatusPreviewSource {
        id: status
        recognising: true
        batchCompleted: 2
        batchTotal: 5
    }
    EditSessionPreview {
        id: preview
        trackCount: 5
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
