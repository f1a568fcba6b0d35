import QtQuick
import VEditor

// The bar as the edit screen shows it, counting seconds, the playhead at 12.5 s over three tracks.
Rectangle {
    implicitWidth: 1100
    implicitHeight: bar.implicitHeight + 40
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 3
        position: 12.5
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
