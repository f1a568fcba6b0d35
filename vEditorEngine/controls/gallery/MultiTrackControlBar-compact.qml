import QtQuick
import VEditor

// Narrower than 760 points: the grid menus narrow, "BPM" goes and the bar scrolls sideways.
Rectangle {
    implicitWidth: 700
    implicitHeight: bar.implicitHeight + 40
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 3
        position: 3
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
