import QtQuick
import VEditor

// The ruler: ticks and labels of the visible stretch, the range selection, and the presses the
// view turns into seeks, ranges and resizes. Its wheel goes to the body.
Item {
    id: ruler
    required property MultiTrackLayoutView view
    signal wheeled(real delta)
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
                color: modelData.isBar ? EditorStyle.secondary : EditorStyle.primaryAt(0.35)
                font.family: EditorStyle.monospacedFontFamily
                font.pixelSize: 9
            }
        }
    }
    MouseArea {
        objectName: "rulerInput"
        anchors.fill: parent
        onPressed: mouse => ruler.view.rulerPressed(mouse.x + ruler.view.scrollX, 1)
        onDoubleClicked: mouse => ruler.view.rulerPressed(mouse.x + ruler.view.scrollX, 2)
        onPositionChanged: mouse => ruler.view.rulerDragged(mouse.x + ruler.view.scrollX)
        onReleased: mouse => ruler.view.rulerReleased(mouse.x + ruler.view.scrollX)
        onWheel: wheel => ruler.wheeled(wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.angleDelta.y)
    }
}
