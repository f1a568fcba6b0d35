import QtQuick
import VEditor

// The playhead across the ruler and the lanes, right of the headers. Its placements come from the
// view; a glide animates (ease-out) over the duration the view gives, every other placement is at
// once. Its head in the ruler can be dragged to scrub.
Item {
    id: pane
    required property MultiTrackLayoutView view
    clip: true

    Item {
        id: playhead
        objectName: "playhead"
        x: pane.view.playheadX
        width: 12
        height: pane.height

        Behavior on x {
            enabled: pane.view.playheadGlide > 0
            NumberAnimation { duration: pane.view.playheadGlide * 1000; easing.type: Easing.OutQuad }
        }

        Rectangle {
            x: 5.5
            width: 1
            height: parent.height
            color: EditorInk.playhead
            opacity: EditorInk.playheadLineOpacity
        }
        Rectangle {
            objectName: "playheadHead"
            width: 12
            height: 12
            radius: 2
            color: EditorInk.playhead
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.SizeHorCursor
                // A marker's flag or name under the head stays the ruler's: a double-click there
                // renames the marker though its first click brought the playhead onto it.
                onPressed: mouse => {
                    const at = mapToItem(pane, mouse.x, mouse.y)
                    if (pane.view.rulerMarkerAt(at.x, at.y)) {
                        mouse.accepted = false
                        return
                    }
                    pane.view.scrubBegan()
                }
                onPositionChanged: mouse => pane.view.scrubMoved(mapToItem(pane, mouse.x, 0).x)
                onReleased: mouse => pane.view.scrubEnded(mapToItem(pane, mouse.x, 0).x)
            }
        }
    }
}
