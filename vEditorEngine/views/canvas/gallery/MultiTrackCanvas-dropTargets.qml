import QtQuick
import VEditor

// The first track's clip dragged a lane down onto the second track's, where it would overlap: the
// target lane lit red. With reduced motion, so the still shows the target at its full strength.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 560
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 4
    }
    MultiTrackCanvas {
        id: canvas
        anchors.fill: parent
        engine: preview.engine
        allowsClipHorizontalMove: true
        allowsClipLaneMove: true
        reduceMotion: true
        Component.onCompleted: canvas.clipDragged(0, preview.clipId(0), 200, 40, 90, 0)
    }
}
