import QtQuick
import VEditor

// While playing: Stop enabled, Pause in place of Play, a range selected for looping.
Rectangle {
    implicitWidth: 1100
    implicitHeight: bar.implicitHeight + 40
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 3
        position: 65.25
        playing: true
        selectionStart: 60
        selectionEnd: 70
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
