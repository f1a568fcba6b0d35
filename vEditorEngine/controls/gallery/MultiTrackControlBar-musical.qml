import QtQuick
import VEditor

// Counting bars and beats at 120 BPM in 4/4, with a tempo found earlier and a range selected.
Rectangle {
    implicitWidth: 1100
    implicitHeight: bar.implicitHeight + 40
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 3
        position: 12.5
        musical: true
        estimateBpm: 127.5
        selectionStart: 4
        selectionEnd: 8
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
