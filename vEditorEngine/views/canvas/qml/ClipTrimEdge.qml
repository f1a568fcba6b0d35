import QtQuick
import VEditor

// One edge of the selected clip's card. Its bar springs open while the pointer is over either edge
// of the card (at once with reduced motion); a drag trims the clip, previewed on the card, and the
// release trims it. The spring writes only to the bar, an item without properties of its own.
MouseArea {
    id: edge
    required property MultiTrackLayoutView view
    required property int laneIndex
    // The lane, in which the drag's distance is measured.
    required property Item laneItem
    required property string clipId
    required property bool leading
    property bool reduceMotion: false
    property color ink
    // Set while the pointer is over either edge of the card.
    property bool expanded: false
    property real pressedAt
    // The pointer entered (true) or left the edge.
    signal hovered(bool inside)
    // The trimmed card's {x, width} while the edge is dragged; null when the drag is over.
    signal trimmed(var preview)

    objectName: leading ? "trimLeading" : "trimTrailing"
    y: 22
    width: 6
    hoverEnabled: true
    preventStealing: true
    cursorShape: Qt.SizeHorCursor

    function showBar() {
        const to = edge.expanded || edge.pressed ? 6 : 0
        barSpring.stop()
        if (edge.reduceMotion) {
            bar.width = to
        } else if (bar.width !== to) {
            barSpring.to = to
            barSpring.start()
        }
    }
    function distance(mouse) {
        return mapToItem(edge.laneItem, mouse.x, 0).x - edge.pressedAt
    }

    onContainsMouseChanged: hovered(containsMouse)
    onExpandedChanged: showBar()
    onPressedChanged: showBar()
    Component.onCompleted: showBar()

    Rectangle {
        id: bar
        objectName: "trimBar"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 0
        height: parent.height
        radius: 2
        color: edge.ink
    }
    SpringAnimation {
        id: barSpring
        objectName: "trimBarSpring"
        target: bar
        property: "width"
        spring: EditorStyle.interactiveSpring
        damping: EditorStyle.interactiveDamping
        epsilon: 0.05
    }

    onPressed: mouse => pressedAt = mapToItem(edge.laneItem, mouse.x, 0).x
    onPositionChanged: mouse => {
        if (!pressed)
            return
        const preview = edge.view.clipTrimPreview(edge.laneIndex, edge.clipId, edge.leading, distance(mouse))
        edge.trimmed(preview.width !== undefined ? preview : null)
    }
    // The trim may rebuild the lane and this edge: the card is put down before the view hears of
    // the release.
    onReleased: mouse => {
        const dx = distance(mouse)
        const view = edge.view
        const row = edge.laneIndex
        const clipId = edge.clipId
        const leading = edge.leading
        edge.trimmed(null)
        view.clipTrimReleased(row, clipId, leading, dx)
    }
    onCanceled: {
        edge.trimmed(null)
        edge.view.clipTrimCancelled()
    }
}
