import QtQuick
import VEditor
import VEditor.Waveforms

// The canvas's four tracks with each clip's waveform in its card, the second track selected.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 560
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 4
        position: 6
    }
    WaveformMultiTrackCanvas {
        anchors.fill: parent
        engine: preview.engine
        Component.onCompleted: laneClicked(1, 480, 0, 0, 0)
    }
}
