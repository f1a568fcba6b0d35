import QtQuick
import VEditor
import VEditor.Waveforms

// One stereo clip drawn by the GPU overlay at 40, 80 and 160 points per second.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 3 * 96
    color: EditorInk.canvas

    WaveformGalleryClips { id: clips }
    Column {
        Repeater {
            model: [40, 80, 160]
            delegate: WaveformOverlayItem {
                required property int modelData
                width: 1000
                height: 96
                timeline: clips.timeline
                pointsPerSecond: modelData
            }
        }
    }
}
