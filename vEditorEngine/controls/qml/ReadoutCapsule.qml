import QtQuick
import VEditor

// A capsule of the selection readout: its content padded on every side over the material.
Rectangle {
    id: capsule

    property real padding: 9
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding
    radius: height / 2
    color: EditorStyle.barBackground
    border.width: 1
    border.color: EditorStyle.whiteAt(0.08)

    Item {
        id: holder
        x: capsule.padding
        y: capsule.padding
        width: childrenRect.width
        height: childrenRect.height
    }
}
