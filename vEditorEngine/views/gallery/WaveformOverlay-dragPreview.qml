import QtQuick
import VEditor
import VEditor.Waveforms

// The first clip dragged 60 points right and 40 down over the silent track below it.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 2 * 96
    color: EditorInk.canvas

    WaveformGalleryClips { id: clips; audio: "mixed"; dragX: 60; dragY: 40 }
    WaveformOverlayItem {
        anchors.fill: parent
        timeline: clips.timeline
    }
}
