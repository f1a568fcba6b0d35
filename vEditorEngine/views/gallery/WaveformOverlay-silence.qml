import QtQuick
import VEditor
import VEditor.Waveforms

// A silent stereo clip: only the edge stroke at its faint strength marks each lane.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 96
    color: EditorInk.canvas

    WaveformGalleryClips { id: clips; audio: "silence" }
    WaveformOverlayItem {
        anchors.fill: parent
        timeline: clips.timeline
    }
}
