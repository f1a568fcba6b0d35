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
    // Whether the cards draw their own fill (off over a renderer that draws it under the lanes).
    property bool clipCardsFill: true
    // The opacity of the cards' fill and waveform (half over a renderer that draws them too).
    property real clipContentOpacity: 1
    width: Math.max(lanes.view.contentWidth, lanes.view.viewportWidth)
    height: lanes.view.lanesHeight
    // A card put down moves to its place, drawn (dx, dy) points off the place of a clip starting at
    // `startTime`, each frame of its motion, for a renderer that draws the clip outside the card;
    // then it is at its place (at once with reduced motion).
    signal clipReturnMoved(string clipId, real startTime, real dx, real dy)
    signal clipReturnEnded(string clipId)
    // A row glides to its place after a reorder: drawn dy points off it.
    signal rowShifted(int row, real dy)
    // A lane fades in as its track comes (out as it goes, where nothing draws its clips any more),
    // at once with reduced motion: the row drawn at `opacity`.
    signal rowFaded(int row, real opacity)
    // Lanes that come after the first ones fade in.
    property bool fadesLanes: false
    Component.onCompleted: fadesLanes = true
    // Where the lifted card is drawn ({clipId, x, y}, in the lanes' coordinates): a drop that moves
    // its clip to another lane builds the clip's card there, and that card glides from this place.
    property var liftedCard: null
    readonly property bool clipDragging: view.clipDragMoves
    onClipDraggingChanged: {
        if (!clipDragging)
            Qt.callLater(lanes.forgetLiftedCard)
    }
    function forgetLiftedCard() {
        if (!clipDragging)
            liftedCard = null
    }

    Component {
        id: laneGhost
        CanvasLaneGhost {}
    }

    Repeater {
        id: laneRepeater
        model: lanes.view.lanes
        // A reorder takes a track's lane out and puts it back in the same update: the lane built
        // anew starts from where the old one was drawn. A lane gone for good leaves what it showed
        // fading out where it was; one that comes fades in.
        property var departed: ({})
        property var ghosts: ({})
        onItemRemoved: (index, item) => {
            departed[item.trackId] = item.shownY()
            if (!lanes.reduceMotion && item.rowBuilt()) {
                ghosts[item.trackId] = laneGhost.createObject(lanes, {
                    view: lanes.view, trackId: item.trackId, isSelected: item.isSelected,
                    categoryColor: item.categoryColor, clips: item.clips, dimRanges: item.dimRanges,
                    drawsFill: lanes.clipCardsFill, fromOpacity: item.opacity, y: item.shownY(), width: item.width
                })
            }
            Qt.callLater(laneRepeater.forget)
        }
        onItemAdded: (index, item) => {
            const from = departed[item.trackId]
            const ghost = ghosts[item.trackId]
            if (ghost) {
                delete ghosts[item.trackId]
                ghost.parent = null
                ghost.destroy()
            }
            if (from !== undefined) {
                delete departed[item.trackId]
                item.arriveFrom(from)
            } else if (lanes.fadesLanes) {
                item.fadeIn()
            }
        }
        function forget() {
            departed = ({})
            ghosts = ({})
        }
        delegate: Item {
            id: lane
            required property int index
            required property string trackId
            required property string name
            required property color categoryColor
            required property bool isSelected
            // The clips and dimmed ranges are read from the row only while it is shown: a lane
            // outside the rows built holds no script values, so the engine's heap (and the time of
            // each of its collections) does not grow with the tracks.
            required property var model
            readonly property var clips: rowShown ? model.clips : null
            readonly property var dimRanges: rowShown ? model.dimRanges : null
            objectName: "lane" + index
            // The lane of a dragged card, or of one springing back, draws above its neighbours, so
            // the card stays seen.
            z: lanes.view.clipDragSource === index || returningCards > 0 ? 1 : 0
            y: index * lanes.view.rowHeight
            property int returningCards: 0

            // A lane that changes rows (the tracks reordered) glides from its old row to the new one.
            RowReorderGlide {
                id: reorder
                index: lane.index
                rowHeight: lanes.view.rowHeight
                reduceMotion: lanes.reduceMotion
                shiftName: "laneReorderShift"
                springName: "laneReorderSpring"
            }
            transform: reorder.shift
            readonly property real glideY: reorder.shift.y
            onGlideYChanged: lane.reportGlide()
            onIndexChanged: {
                lane.reportGlide()
                lane.reportFade()
            }
            // A lane built where another was reports its own place and opacity.
            Component.onCompleted: {
                lane.reportGlide()
                lane.reportFade()
            }
            function reportGlide() {
                if (index >= 0)
                    lanes.rowShifted(index, glideY)
            }
            RowFadeIn {
                id: fade
                reduceMotion: lanes.reduceMotion
                animationName: "laneFadeIn"
            }
            opacity: fade.face.opacity
            onOpacityChanged: lane.reportFade()
            function fadeIn() { fade.start() }
            function reportFade() {
                if (index >= 0)
                    lanes.rowFaded(index, opacity)
            }
            // Whether its row is among those built: a lane on its way out reads index -1 and has
            // dropped its cards by the time it is told it goes.
            function rowBuilt() { return rowShown }
            function shownY() { return reorder.shownY() }
            function arriveFrom(shown) { reorder.arriveFrom(shown) }
            // A row outside those built draws nothing and holds nothing but its place, so each
            // frame's scene holds the rows in view, not one per track.
            readonly property bool rowShown: lanes.view.rowWindow.hasRows
                                             && reorder.placedIndex >= lanes.view.rowWindow.firstRow
                                             && reorder.placedIndex <= lanes.view.rowWindow.lastRow
            visible: rowShown
            width: Math.max(lanes.view.contentWidth, lanes.view.viewportWidth)
            height: lanes.view.rowHeight

            Loader {
                anchors.fill: parent
                active: lanes.view.rowWindow.hasRows && lane.index >= lanes.view.rowWindow.firstRow
                        && lane.index <= lanes.view.rowWindow.lastRow
                // The lane's body: its tint, separator, click catcher, drop target, cards and
                // dimmed ranges.
                sourceComponent: Item {
                    id: laneBody
                    Rectangle {
                        anchors.fill: parent
                        visible: lane.isSelected
                        color: lane.categoryColor
                        opacity: EditorInk.categoryWashOpacity
                    }
                    Rectangle {
                        objectName: "laneSeparator"
                        anchors.bottom: laneBody.bottom
                        width: laneBody.width
                        height: 1
                        color: EditorInk.separator
                    }

                    // Only the visible stretch of a lane can be clicked: the catcher covers that
                    // stretch.
                    MouseArea {
                        objectName: "laneClickCatcher" + lane.index
                        x: Math.min(lanes.view.scrollX, Math.max(0, lane.width - width))
                        width: Math.min(lanes.view.viewportWidth, lane.width)
                        height: lane.height
                        property point pressedAt
                        onPressed: mouse => pressedAt = Qt.point(mouse.x, mouse.y)
                        onReleased: mouse => lanes.view.laneClicked(lane.index, x + mouse.x,
                                                                    mouse.x - pressedAt.x, mouse.y - pressedAt.y,
                                                                    mouse.modifiers)
                    }

                    // Where a dragged clip would land: green when it fits between the lane's clips.
                    // It eases in as the target reaches the lane (at once with reduced motion).
                    // Animations here write only to items without properties of their own: a lane
                    // rebuilt while one runs is released before it is deleted.
                    Item {
                        id: dropTarget
                        objectName: "dropTarget" + lane.index
                        anchors.fill: parent
                        visible: lanes.view.clipDragTarget === lane.index
                                 && lanes.view.clipDragSource !== lane.index
                        readonly property bool drops: lanes.view.clipDragDrops
                        onVisibleChanged: laneBody.showDropTarget()
                        Rectangle {
                            id: dropTargetFill
                            objectName: "dropTargetFill"
                            anchors.fill: parent
                            color: lanes.view.clipDragDrops ? "#34C759" : "#FF3B30"
                            opacity: 0
                        }
                    }
                    NumberAnimation {
                        id: dropTargetFade
                        objectName: "dropTargetFade"
                        target: dropTargetFill
                        property: "opacity"
                        duration: 150
                        easing.type: Easing.OutQuad
                    }
                    readonly property real dropTargetOpacity: lanes.view.clipDragDrops ? 0.18 : 0.16
                    onDropTargetOpacityChanged: showDropTarget()
                    function showDropTarget() {
                        const shown = dropTarget.visible ? dropTargetOpacity : 0
                        dropTargetFade.stop()
                        if (lanes.reduceMotion || !dropTarget.visible) {
                            dropTargetFill.opacity = shown
                        } else {
                            dropTargetFade.to = shown
                            dropTargetFade.start()
                        }
                    }

                    Repeater {
                        // Keyed by clip: a card outlives an update of its lane.
                        // Made with the lane, before its glide knows its row: the clips come once it does.
                        model: CanvasClipsModel { clips: lane.clips || [] }
                        delegate: Loader {
                            id: cardSlot
                            required property var card
                            // Moved with the pointer while a drag moves this clip.
                            readonly property bool lifted: lanes.view.clipDragMoves
                                                           && lanes.view.clipDragId === card.clipId
                            property real dragX: 0
                            property real dragY: 0
                            // Either edge hovered shows both trim bars.
                            property bool trimExpanding: false
                            // The card follows the pointer while lifted; put down, it springs from
                            // where it was dropped to its place (the same place when the drop is
                            // refused, the clip's new start when it moved in time); at once with
                            // reduced motion. The spring writes only to the shift.
                            readonly property real followX: lifted ? lanes.view.clipDragX : 0
                            readonly property real followY: lifted ? lanes.view.clipDragY : 0
                            onFollowXChanged: follow()
                            onFollowYChanged: follow()
                            function follow() {
                                if (lifted) {
                                    returnSpring.stop()
                                    dragShift.x = followX
                                    dragShift.y = followY
                                    lanes.liftedCard = {clipId: card.clipId, x: x + followX,
                                                        y: lane.shownY() + y + followY}
                                } else if (lanes.reduceMotion) {
                                    returnSpring.stop()
                                    dragShift.x = 0
                                    dragShift.y = 0
                                    lanes.clipReturnEnded(card.clipId)
                                } else if (dragShift.x !== 0 || dragShift.y !== 0) {
                                    returnSpring.start()
                                }
                            }
                            // The edit of a drop lands while the card is still lifted: it stays
                            // where it was dropped and glides from there.
                            property real placedStart: card.startTime
                            onCardChanged: {
                                if (card.startTime !== placedStart && (lifted || returnSpring.running)
                                        && !lanes.reduceMotion) {
                                    dragShift.x += (placedStart - card.startTime) * lanes.view.pointsPerSecond
                                }
                                placedStart = card.startTime
                            }
                            // A clip dropped on this lane from another arrives from where its card
                            // was put down, gliding as a move in time does (at once with reduced
                            // motion).
                            Component.onCompleted: {
                                const from = lanes.liftedCard
                                if (!from || from.clipId !== card.clipId || lifted || lanes.reduceMotion)
                                    return
                                dragShift.x = from.x - x
                                dragShift.y = from.y - (lane.shownY() + y)
                                if (dragShift.x !== 0 || dragShift.y !== 0)
                                    returnSpring.start()
                            }
                            readonly property bool returning: returnSpring.running
                            property bool countsReturning: false
                            property string returningClip
                            onReturningChanged: countReturning(returning)
                            Component.onDestruction: countReturning(false)
                            function countReturning(counts) {
                                // The lane may go first when both are torn down.
                                if (counts !== countsReturning) {
                                    countsReturning = counts
                                    if (typeof lane !== "undefined" && lane)
                                        lane.returningCards += counts ? 1 : -1
                                    // Told by the id it was told it returns under: the card's
                                    // model may be gone when it is torn down.
                                    if (counts)
                                        returningClip = card.clipId
                                    if (typeof lanes === "undefined" || !lanes)
                                        return
                                    if (counts)
                                        lanes.clipReturnMoved(returningClip, card.startTime, dragShift.x, dragShift.y)
                                    else
                                        lanes.clipReturnEnded(returningClip)
                                }
                            }
                            // Where the card is drawn while it returns, each frame; the clip's start
                            // and the shift change together when the edit of a drop lands.
                            readonly property var shown: [card.startTime, dragShift.x, dragShift.y]
                            onShownChanged: {
                                if (countsReturning)
                                    lanes.clipReturnMoved(card.clipId, shown[0], shown[1], shown[2])
                            }
                            SpringAnimation {
                                id: returnSpring
                                objectName: "clipReturnSpring"
                                target: dragShift
                                properties: "x,y"
                                to: 0
                                spring: EditorStyle.interactiveSpring
                                damping: EditorStyle.interactiveDamping
                                epsilon: 0.05
                            }
                            transform: [
                                Translate {
                                    id: dragShift
                                    objectName: "clipDragShift"
                                },
                                // The lift: 1.02 about the centre, sprung; none with reduced motion.
                                Scale {
                                    id: liftScale
                                    objectName: "clipLiftScale"
                                    origin.x: cardSlot.width / 2
                                    origin.y: cardSlot.height / 2
                                }
                            ]
                            SpringAnimation {
                                id: liftSpring
                                objectName: "clipLiftSpring"
                                target: liftScale
                                properties: "xScale,yScale"
                                spring: EditorStyle.interactiveSpring
                                damping: EditorStyle.interactiveDamping
                                epsilon: 0.0005
                            }
                            onLiftedChanged: {
                                liftSpring.stop()
                                const to = lifted && !lanes.reduceMotion ? 1.02 : 1
                                if (lanes.reduceMotion) {
                                    liftScale.xScale = to
                                    liftScale.yScale = to
                                } else {
                                    liftSpring.to = to
                                    liftSpring.start()
                                }
                            }
                            // While an edge is dragged: the trimmed clip's place ({x, width}).
                            property var trim: null
                            x: trim ? trim.x : card.x
                            y: 5
                            width: Math.max(trim ? trim.width : card.width, 1)
                            height: lane.height - 10
                            active: lanes.view.columnWindow.hasPoints
                                    && card.x + card.width >= lanes.view.columnWindow.lowerBound
                                    && lanes.view.columnWindow.upperBound >= card.x
                            sourceComponent: ClipCard {
                                id: clipCard
                                name: card.name
                                ink: lane.categoryColor
                                isSelected: card.isSelected
                                lifted: cardSlot.lifted && !lanes.reduceMotion
                                reduceMotion: lanes.reduceMotion
                                drawsFill: lanes.clipCardsFill
                                contentOpacity: lanes.clipContentOpacity
                                // Cards fade in as they come, unless the GPU overlay draws them.
                                materializes: !lanes.view.gpuWaveforms

                                // The body: past 6 points a drag moves the clip or selects a range,
                                // below it the release is a click on the clip.
                                MouseArea {
                                    objectName: "clipBody"
                                    anchors.fill: parent
                                    preventStealing: true
                                    property point pressedAt
                                    function moved(mouse) {
                                        const at = mapToItem(lane, mouse.x, mouse.y)
                                        cardSlot.dragX = at.x - pressedAt.x
                                        cardSlot.dragY = at.y - pressedAt.y
                                    }
                                    onPressed: mouse => {
                                        pressedAt = mapToItem(lane, mouse.x, mouse.y)
                                    }
                                    onPositionChanged: mouse => {
                                        moved(mouse)
                                        lanes.view.clipDragged(lane.index, card.clipId, pressedAt.x, cardSlot.dragX,
                                                               cardSlot.dragY, mouse.modifiers)
                                    }
                                    // The edit may rebuild the lane and this card: the card is
                                    // put down before the view hears of the release.
                                    onReleased: mouse => {
                                        const at = mapToItem(lane, mouse.x, mouse.y)
                                        const row = lane.index
                                        const clipId = card.clipId
                                        cardSlot.dragX = 0
                                        cardSlot.dragY = 0
                                        lanes.view.clipReleased(row, clipId, pressedAt.x, at.x - pressedAt.x,
                                                                at.y - pressedAt.y, mouse.modifiers)
                                    }
                                    onCanceled: {
                                        cardSlot.dragX = 0
                                        cardSlot.dragY = 0
                                        lanes.view.clipDragCancelled()
                                    }
                                }

                                // The selected clip's edges: hovering either opens both bars; a drag
                                // trims the clip, previewed on the card.
                                Repeater {
                                    model: card.isSelected ? [true, false] : []
                                    delegate: ClipTrimEdge {
                                        required property bool modelData
                                        view: lanes.view
                                        laneIndex: lane.index
                                        laneItem: lane
                                        clipId: card.clipId
                                        leading: modelData
                                        reduceMotion: lanes.reduceMotion
                                        ink: lane.categoryColor
                                        expanded: cardSlot.trimExpanding
                                        x: leading ? 0 : clipCard.width - width
                                        height: Math.max(0, clipCard.height - 22 - 16)
                                        onHovered: inside => cardSlot.trimExpanding = inside
                                        onTrimmed: preview => cardSlot.trim = preview
                                    }
                                }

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

                    // Dimmed time ranges over the clips.
                    LaneDimRanges {
                        model: lane.dimRanges
                        laneHeight: lane.height
                    }
                }
            }
        }
    }
}
