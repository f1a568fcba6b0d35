import QtQuick
import VEditor

// One lane per track, one card high: the selection tint, the click catcher (select and seek) and
// the track's clip cards; rows and cards outside the published windows are not built.
Item {
    id: lanes
    required property MultiTrackLayoutView view
    property bool reduceMotion: false
    // What draws a clip's waveform inside its card (none: cards without waveforms). The item it
    // makes reads the clip from its parent: clipId, pointsPerSecond, ink, visibleLeft, visibleRight.
    property Component clipWaveform: null
    width: Math.max(lanes.view.contentWidth, lanes.view.viewportWidth)
    height: lanes.view.lanesHeight

    Repeater {
        model: lanes.view.lanes
        delegate: Item {
            id: lane
            required property int index
            required property string name
            required property color categoryColor
            required property bool isSelected
            required property var clips
            objectName: "lane" + index
            y: index * lanes.view.rowHeight
            width: Math.max(lanes.view.contentWidth, lanes.view.viewportWidth)
            height: lanes.view.rowHeight

            Rectangle {
                anchors.fill: parent
                visible: lane.isSelected
                color: lane.categoryColor
                opacity: EditorInk.categoryWashOpacity
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: EditorInk.separator
            }

            // Only the visible stretch of a lane can be clicked: the catcher covers that stretch.
            MouseArea {
                objectName: "laneClickCatcher" + lane.index
                x: Math.min(lanes.view.scrollX, Math.max(0, lane.width - width))
                width: Math.min(lanes.view.viewportWidth, lane.width)
                height: lane.height
                property point pressedAt
                onPressed: mouse => pressedAt = Qt.point(mouse.x, mouse.y)
                onReleased: mouse => lanes.view.laneClicked(lane.index, x + mouse.x, mouse.x - pressedAt.x,
                                                            mouse.y - pressedAt.y, mouse.modifiers)
            }

            Loader {
                anchors.fill: parent
                active: lanes.view.rowWindow.hasRows && lane.index >= lanes.view.rowWindow.firstRow
                        && lane.index <= lanes.view.rowWindow.lastRow
                sourceComponent: Item {
                    Repeater {
                        model: lane.clips
                        delegate: Loader {
                            required property var modelData
                            readonly property var card: modelData
                            x: card.x
                            y: 5
                            width: Math.max(card.width, 1)
                            height: lane.height - 10
                            active: lanes.view.columnWindow.hasPoints
                                    && card.x + card.width >= lanes.view.columnWindow.lowerBound
                                    && lanes.view.columnWindow.upperBound >= card.x
                            sourceComponent: ClipCard {
                                id: clipCard
                                name: card.name
                                ink: lane.categoryColor
                                isSelected: card.isSelected

                                Loader {
                                    readonly property string clipId: card.clipId
                                    readonly property real pointsPerSecond: lanes.view.pointsPerSecond
                                    readonly property color ink: lane.categoryColor
                                    readonly property real visibleLeft: lanes.view.scrollX - card.x
                                    readonly property real visibleRight: lanes.view.scrollX
                                                                         + lanes.view.viewportWidth - card.x
                                    parent: clipCard.waveformSlot
                                    anchors.fill: parent
                                    anchors.topMargin: 14
                                    active: lanes.clipWaveform !== null
                                    sourceComponent: lanes.clipWaveform
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
