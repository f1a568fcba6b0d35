import QtQuick
import VEditor

// Two hundred tracks scrolled down: only the rows near the viewport are built.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 560
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 200
    }
    MultiTrackCanvas {
        anchors.fill: parent
        engine: preview.engine
        Component.onCompleted: scrollRequested(400, 9600, 0)
    }
}
