import QtQuick
import VEditor

// What a lane showed when its track went: its tint, separator, cards and dimmed ranges where the
// lane was drawn, fading out, then gone. It takes no input; the renderer under the lanes no longer
// draws the track's clips, so its cards keep only their borders and names there.
Item {
    id: ghost
    objectName: "laneGhost"
    required property MultiTrackLayoutView view
    required property string trackId
    required property bool isSelected
    required property color categoryColor
    required property var clips
    required property var dimRanges
    property bool drawsFill: true
    property real fromOpacity: 1

    height: view.rowHeight
    // Under the lanes that stay, which may glide over its place.
    z: -1
    enabled: false

    // The fade writes only to an item without properties of its own.
    Item {
        id: face
        anchors.fill: parent
        opacity: ghost.fromOpacity

        Rectangle {
            anchors.fill: parent
            visible: ghost.isSelected
            color: ghost.categoryColor
            opacity: EditorInk.categoryWashOpacity
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: EditorInk.separator
        }
        Repeater {
            model: ghost.clips
            delegate: ClipCard {
                required property var modelData
                visible: ghost.view.columnWindow.hasPoints
                         && modelData.x + modelData.width >= ghost.view.columnWindow.lowerBound
                         && ghost.view.columnWindow.upperBound >= modelData.x
                x: modelData.x
                y: 5
                width: Math.max(modelData.width, 1)
                height: ghost.height - 10
                name: modelData.name
                ink: ghost.categoryColor
                isSelected: modelData.isSelected
                drawsFill: ghost.drawsFill
                reduceMotion: true
            }
        }
        LaneDimRanges {
            model: ghost.dimRanges
            laneHeight: ghost.height
        }
    }

    NumberAnimation {
        id: fadeOut
        objectName: "laneFadeOut"
        target: face
        property: "opacity"
        to: 0
        duration: 220
        easing.type: Easing.OutCubic
        onFinished: ghost.destroy()
    }
    Component.onCompleted: fadeOut.start()
}
