import QtQuick
import VEditor

// A range from 4 s to 12 s over the lanes and in the ruler.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 560
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 3
        selectionStart: 4
        selectionEnd: 12
    }
    MultiTrackCanvas {
        anchors.fill: parent
        engine: preview.engine

    }
}
