import QtQuick
import VEditor

// The second track's name being edited in place.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 560
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 3
    }
    MultiTrackCanvas {
        id: canvas
        anchors.fill: parent
        engine: preview.engine
        // Once the headers are built.
        Connections {
            target: canvas.gutterRowWindow
            function onVisibleRowsChanged() { canvas.renameRequested(1) }
        }
    }
}
