import QtQuick
import VEditor

// The track panel at its narrowest, 160 pt.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 560
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 4
    }
    MultiTrackCanvas {
        anchors.fill: parent
        engine: preview.engine
        gutterWidth: 160
    }
}
