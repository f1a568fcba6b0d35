import QtQuick
import VEditor
import VEditor.Waveforms

// With the cold fallback on, the first frame draws coarse tiles of at most 64 columns until the
// exact ones are built.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 96
    color: EditorInk.canvas

    WaveformGalleryClips { id: clips }
    WaveformOverlayItem {
        anchors.fill: parent
        timeline: clips.timeline
        coldFallback: true
    }
}
