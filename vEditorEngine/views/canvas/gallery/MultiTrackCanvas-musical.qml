import QtQuick
import VEditor

// Bars and beats: the ruler counts bars, the grid shows beats and bars.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 560
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 3
        musical: true
    }
    MultiTrackCanvas {
        anchors.fill: parent
        engine: preview.engine
        pointsPerSecond: 120
    }
}
