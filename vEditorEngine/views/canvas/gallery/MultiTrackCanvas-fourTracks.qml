import QtQuick
import VEditor

// Four tracks, the second one selected by a click, the playhead at 6 s.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 560
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 4
        position: 6
    }
    MultiTrackCanvas {
        anchors.fill: parent
        engine: preview.engine
        Component.onCompleted: laneClicked(1, 480, 0, 0, 0)
    }
}
