import QtQuick
import VEditor
import VEditor.Waveforms

// The organise editor's tracks until the timeline views arrive: 96-point rows in a plain
// scrolling host at 80 points per second, each clip a rounded card with one waveform per channel.
// The GPU overlay behind the transparent rows draws cards and waveforms from the host's offsets;
// under the shape backend every card draws its own.
Item {
    id: host

    property QtObject engine
    readonly property real pointsPerSecond: 80
    readonly property real rowHeight: 96
    readonly property string backend: clipModel.backend
    readonly property int laneCount: clipModel.backend === "metal" ? overlay.laneCount : shapeLanes()

    objectName: "waveformHost"
    clip: true

    function shapeLanes() {
        let lanes = 0;
        for (let i = 0; i < cards.count; ++i) {
            const card = cards.itemAt(i);
            if (card && card.canvasLanes > 0 && card.isOnScreen)
                lanes += card.canvasLanes;
        }
        return lanes;
    }

    WaveformTimelineModel {
        id: clipModel
        engine: host.engine
    }

    Rectangle {
        anchors.fill: parent
        color: EditorInk.canvas
    }

    WaveformOverlayItem {
        id: overlay
        objectName: "waveformOverlay"
        anchors.fill: parent
        timeline: clipModel
        visible: clipModel.backend === "metal"
        contentOffsetX: rows.contentX
        contentOffsetY: rows.contentY
        pointsPerSecond: host.pointsPerSecond
        rowHeight: host.rowHeight
    }

    Flickable {
        id: rows
        objectName: "waveformRows"
        anchors.fill: parent
        contentWidth: Math.max(width, clipModel.endTime * host.pointsPerSecond + 40)
        contentHeight: Math.max(height, clipModel.rowCount * host.rowHeight)
        boundsBehavior: Flickable.StopAtBounds

        Repeater {
            id: cards
            model: clipModel.clips
            delegate: Item {
                id: card

                required property var modelData
                readonly property int canvasLanes: canvasSlot.item ? canvasSlot.item.laneCount : 0
                readonly property bool isOnScreen: x + width > rows.contentX && x < rows.contentX + rows.width
                                                   && y + height > rows.contentY && y < rows.contentY + rows.height

                x: modelData.startTime * host.pointsPerSecond
                y: modelData.row * host.rowHeight + 5
                width: modelData.duration * host.pointsPerSecond
                height: host.rowHeight - 10

                Rectangle {
                    anchors.fill: parent
                    radius: Math.max(0, Math.min(10, width / 2, height / 2))
                    color: clipModel.backend === "shape" ? EditorInk.canvas : "transparent"
                    border.width: 1
                    border.color: EditorInk.categoryColor(card.modelData.color, false)
                }

                Loader {
                    id: canvasSlot
                    x: 0
                    y: 26
                    width: card.width
                    height: Math.max(0, card.height - 30)
                    active: clipModel.backend === "shape"
                    sourceComponent: WaveformCanvas {
                        timeline: clipModel
                        clipIndex: card.modelData.index
                        samplesPerPixel: card.modelData.sampleRate / host.pointsPerSecond
                        waveformColor: EditorInk.categoryColor(card.modelData.color, false)
                        visibleLeft: rows.contentX - card.x
                        visibleRight: rows.contentX + rows.width - card.x
                    }
                }
            }
        }
    }
}
