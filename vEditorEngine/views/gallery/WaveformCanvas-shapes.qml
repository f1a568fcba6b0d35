import QtQuick
import VEditor
import VEditor.Waveforms

// The shape canvas: the stereo clip at 40, 80 and 160 points per second, then silence.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 4 * 96
    color: EditorInk.canvas

    WaveformGalleryClips { id: clips }
    WaveformGalleryClips { id: quiet; audio: "silence" }
    Column {
        Repeater {
            model: [40, 80, 160, 0]
            delegate: Item {
                id: row
                required property int modelData
                readonly property real pointsPerSecond: modelData > 0 ? modelData : 80
                readonly property var source: modelData > 0 ? clips : quiet
                width: 1000
                height: 96
                Rectangle {
                    id: card
                    x: 0.25 * row.pointsPerSecond
                    y: 5
                    width: 10 * row.pointsPerSecond
                    height: 86
                    radius: 10
                    color: EditorInk.canvas
                    border.width: 1
                    border.color: EditorInk.categoryColor(row.modelData > 0 ? 0x30D158 : 0x5AC8FA, false)
                    WaveformCanvas {
                        y: 26
                        width: parent.width
                        height: 56
                        timeline: row.source.timeline
                        clipIndex: 0
                        samplesPerPixel: 48000 / row.pointsPerSecond
                        waveformColor: EditorInk.categoryColor(row.modelData > 0 ? 0x30D158 : 0x5AC8FA, false)
                        visibleLeft: 0
                        visibleRight: 1000 - card.x
                    }
                }
            }
        }
    }
}
