import QtQuick
import VEditor

// Without tracks: Forward and the wand disabled, Loop waiting for a range.
Rectangle {
    implicitWidth: 1100
    implicitHeight: bar.implicitHeight + 40
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 0
        musical: true
    }
    MultiTrackControlBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        engine: preview.engine
        seekInterval: 10
    }
}
