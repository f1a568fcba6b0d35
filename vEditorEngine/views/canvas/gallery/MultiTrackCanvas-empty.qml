import QtQuick
import VEditor

// A document without tracks: the corner counts 0, the lanes are empty.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 560
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 0
    }
    MultiTrackCanvas {
        anchors.fill: parent
        engine: preview.engine

    }
}
