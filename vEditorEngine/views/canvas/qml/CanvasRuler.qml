import QtQuick
import VEditor

// The ruler: ticks and labels of the visible stretch, the range selection, and the presses the
// view turns into seeks, ranges and resizes. Its pane hands the wheel to the body.
Item {
    id: ruler
    required property MultiTrackLayoutView view
    // The system's yellow in the dark appearance.
    readonly property color markerYellow: "#FFD60A"
    clip: true

    Accessible.role: Accessible.Slider
    Accessible.name: "Timeline ruler"
    Accessible.description: view.rulerAccessibilityValue

    Rectangle {
        anchors.fill: parent
        color: EditorInk.canvas
    }
    Rectangle {
        objectName: "rulerSelection"
        visible: ruler.view.showsSelection
        x: ruler.view.selectionX - ruler.view.scrollX
        width: ruler.view.selectionWidth
        height: ruler.height
        color: EditorStyle.accent
        opacity: 0.25
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: EditorInk.separator
    }
    Repeater {
        model: ruler.view.rulerTicks
        Item {
            required property var modelData
            x: modelData.x
            height: ruler.height
            Rectangle {
                y: ruler.height - 1 - height
                width: 1
                height: modelData.isBar ? 9 : 5
                color: EditorStyle.secondary
            }
            Text {
                x: 4
                y: 2
                text: modelData.label
                textFormat: Text.PlainText
                color: modelData.isBar ? EditorStyle.secondary : EditorStyle.primaryAt(0.35)
                font.family: EditorStyle.monospacedFontFamily
                font.pixelSize: 9
            }
        }
    }
    // The markers: a yellow line and flag, and the name on a yellow label when it has one.
    Repeater {
        model: ruler.view.rulerMarkers
        Item {
            required property var modelData
            objectName: "rulerMarker"
            x: modelData.x
            height: ruler.height
            Rectangle {
                width: 1
                height: ruler.height
                color: ruler.markerYellow
            }
            // The flag: the triangle (0, 0), (7, 0), (0, 7), as the corner of a turned square.
            Item {
                width: 7
                height: 7
                clip: true
                Rectangle {
                    x: -4.95
                    y: -4.95
                    width: 9.9
                    height: 9.9
                    rotation: 45
                    color: ruler.markerYellow
                }
            }
            Rectangle {
                objectName: "rulerMarkerLabel"
                visible: modelData.name !== ""
                x: 8
                y: 1
                width: markerName.implicitWidth + 6
                height: 13
                radius: 2
                color: Qt.rgba(ruler.markerYellow.r, ruler.markerYellow.g, ruler.markerYellow.b, 0.9)
                Text {
                    id: markerName
                    x: 3
                    y: 1
                    text: modelData.name
                    textFormat: Text.PlainText
                    color: "black"
                    font.family: EditorStyle.monospacedFontFamily
                    font.pixelSize: 9
                    font.weight: Font.Medium
                }
            }
        }
    }
    // The selection's edges take the resize cursor: 12 points wide, centred on each edge.
    Repeater {
        model: ruler.view.selectionWidth > 0
               ? [ruler.view.selectionX, ruler.view.selectionX + ruler.view.selectionWidth] : []
        Item {
            required property real modelData
            required property int index
            objectName: index === 0 ? "rulerSelectionStartEdge" : "rulerSelectionEndEdge"
            x: modelData - ruler.view.scrollX - 6
            width: 12
            height: ruler.height
            HoverHandler {
                objectName: "rulerEdgeCursor"
                cursorShape: Qt.SizeHorCursor
            }
        }
    }
    MouseArea {
        objectName: "rulerInput"
        anchors.fill: parent
        onPressed: mouse => ruler.view.rulerPressed(mouse.x + ruler.view.scrollX, 1, mouse.y)
        onDoubleClicked: mouse => ruler.view.rulerPressed(mouse.x + ruler.view.scrollX, 2, mouse.y)
        onPositionChanged: mouse => ruler.view.rulerDragged(mouse.x + ruler.view.scrollX)
        onReleased: mouse => ruler.view.rulerReleased(mouse.x + ruler.view.scrollX)
    }
}
