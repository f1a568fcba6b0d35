import QtQuick
import VEditor

// The multitrack canvas: the track list in the corner, the ruler along the top, the headers down
// the left and the lanes with their cards, the grid over them and the playhead across the ruler
// and the lanes. The three panes scroll as one; the body pane is the one the user scrolls.
MultiTrackLayoutView {
    id: canvas
    objectName: "multiTrackCanvas"

    property bool reduceMotion: false
    // Draws a clip's waveform inside its card (see CanvasLanes).
    property Component clipWaveform: null
    // Whether the cards draw their own fill (see CanvasLanes).
    property bool clipCardsFill: true
    // The opacity the cards draw their fill and waveform at (see CanvasLanes).
    property real clipContentOpacity: 1
    // Drawn under the lanes across the body's viewport, below the cards (a renderer that draws
    // every card's waveform at once reads the canvas's offsets and scale itself).
    property Component laneUnderlay: null
    // The cards' and rows' motions, for such a renderer to draw the clips where their cards are.
    signal clipReturnMoved(string clipId, real startTime, real dx, real dy)
    signal clipReturnEnded(string clipId)
    signal rowShifted(int row, real dy)
    signal rowFaded(int row, real opacity)

    focus: true
    clip: true

    Rectangle {
        anchors.fill: parent
        color: EditorInk.canvas
    }

    Loader {
        objectName: "laneUnderlaySlot"
        clip: true
        x: canvas.gutterWidth
        y: canvas.rulerHeight
        width: canvas.viewportWidth
        height: canvas.viewportHeight
        active: canvas.laneUnderlay !== null
        sourceComponent: canvas.laneUnderlay
    }

    Flickable {
        id: body
        objectName: "canvasBody"
        x: canvas.gutterWidth
        y: canvas.rulerHeight
        width: canvas.viewportWidth
        height: canvas.viewportHeight
        contentWidth: Math.max(canvas.contentWidth, width)
        contentHeight: Math.max(canvas.lanesHeight, height)
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalAndVerticalFlick
        pixelAligned: true
        onContentXChanged: canvas.scrollX = contentX
        onContentYChanged: canvas.scrollY = contentY

        CanvasLanes {
            view: canvas
            reduceMotion: canvas.reduceMotion
            clipWaveform: canvas.clipWaveform
            clipCardsFill: canvas.clipCardsFill
            clipContentOpacity: canvas.clipContentOpacity
            onClipReturnMoved: (clipId, startTime, dx, dy) => canvas.clipReturnMoved(clipId, startTime, dx, dy)
            onClipReturnEnded: clipId => canvas.clipReturnEnded(clipId)
            onRowShifted: (row, dy) => canvas.rowShifted(row, dy)
            onRowFaded: (row, opacity) => canvas.rowFaded(row, opacity)
        }

        Rectangle {
            objectName: "rangeHighlight"
            visible: canvas.showsSelection
            x: canvas.selectionX
            width: canvas.selectionWidth
            height: canvas.lanesHeight
            color: EditorStyle.accent
            opacity: 0.18
        }

        NumberAnimation {
            id: followScroll
            target: body
            property: "contentX"
            easing.type: Easing.OutCubic
        }

        WheelHandler {
            acceptedModifiers: Qt.ControlModifier
            onWheel: event => canvas.wheelZoom(event.angleDelta.y, event.x - body.contentX)
        }
    }

    CanvasGridLines {
        objectName: "canvasGridLines"
        x: body.x
        y: body.y
        width: body.width
        height: body.height
        lines: canvas.gridLines
    }

    PinchHandler {
        id: pinch
        target: null
        property real lastScale: 1
        onActiveChanged: lastScale = 1
        onActiveScaleChanged: {
            canvas.pinchZoom(activeScale / lastScale - 1, centroid.position.x - canvas.gutterWidth)
            lastScale = activeScale
        }
    }

    // The headers' and the ruler's panes hand their wheel to the body, which alone scrolls; the
    // headers follow its vertical offset and the ruler its horizontal one. Ctrl with the wheel
    // zooms over them as over the lanes: about the time under the pointer, or the lanes' leading
    // edge beside the headers.
    SyncedPaneScrollView {
        objectName: "gutterPane"
        y: canvas.rulerHeight
        width: canvas.gutterWidth
        height: canvas.viewportHeight
        wheelTarget: body

        WheelHandler {
            acceptedModifiers: Qt.ControlModifier
            onWheel: event => canvas.wheelZoom(event.angleDelta.y, 0)
        }

        Flickable {
            id: gutter
            objectName: "canvasGutter"
            anchors.fill: parent
            contentHeight: body.contentHeight
            contentY: body.contentY
            interactive: false
            clip: true

            CanvasHeaders {
                view: canvas
                reduceMotion: canvas.reduceMotion
                width: gutter.width
            }
        }
    }

    SyncedPaneScrollView {
        objectName: "rulerPane"
        x: canvas.gutterWidth
        width: canvas.viewportWidth
        height: canvas.rulerHeight
        wheelTarget: body

        WheelHandler {
            acceptedModifiers: Qt.ControlModifier
            onWheel: event => canvas.wheelZoom(event.angleDelta.y, event.x)
        }

        CanvasRuler {
            objectName: "canvasRuler"
            view: canvas
            anchors.fill: parent
        }
    }

    TrackListCorner {
        view: canvas
        width: canvas.gutterWidth
        height: canvas.rulerHeight
    }

    // The panel's edge: dragging it resizes the track panel (the view holds it within its limits).
    // Eight points wide, centred on the edge.
    MouseArea {
        objectName: "panelEdge"
        x: canvas.gutterWidth - 4
        y: canvas.rulerHeight
        width: 8
        height: canvas.viewportHeight
        // It takes no hover, which would hide the edges of a clip starting at 0 beneath it.
        cursorShape: Qt.SplitHCursor
        Accessible.role: Accessible.Separator
        Accessible.name: "Track panel width"
        Accessible.description: "Drag to resize the track list"
        property real pressedAt
        property real startWidth
        onPressed: mouse => {
            pressedAt = mapToItem(canvas, mouse.x, 0).x
            startWidth = canvas.gutterWidth
        }
        onPositionChanged: mouse => canvas.gutterWidth = startWidth + mapToItem(canvas, mouse.x, 0).x - pressedAt
    }

    CanvasPlayhead {
        objectName: "canvasPlayhead"
        view: canvas
        x: canvas.gutterWidth
        width: canvas.viewportWidth
        height: canvas.height
    }

    Connections {
        target: canvas
        function onScrollRequested(x, y, duration) {
            followScroll.stop()
            if (duration > 0 && !canvas.reduceMotion) {
                followScroll.to = x
                followScroll.duration = duration * 1000
                followScroll.start()
            } else {
                body.contentX = x
            }
            body.contentY = y
        }
    }
}
