import QtQuick

// A lane's dimmed time ranges ({x, width} each), black at 0.35 over its clips, the lane's height;
// they take no clicks. Made inside the lane, whose child each range is.
Repeater {
    id: dims
    property real laneHeight: 0

    delegate: Rectangle {
        required property var modelData
        objectName: "dimRange"
        x: modelData.x
        width: modelData.width
        height: dims.laneHeight
        color: "black"
        opacity: 0.35
    }
}
