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
        anchors.fill: parent
        engine: preview.engine
        Component.onCompleted: renameRequested(1)
    }
}
