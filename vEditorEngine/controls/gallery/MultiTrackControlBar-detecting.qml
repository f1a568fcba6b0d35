import QtQuick
import VEditor

// While the tempo is being detected: the progress in place of the wand.
Rectangle {
    implicitWidth: 1100
    implicitHeight: bar.implicitHeight + 40
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 3
        musical: true
        detecting: true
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
