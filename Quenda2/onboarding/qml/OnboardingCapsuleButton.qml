import QtQuick
import Quenda.UI

// The tour's capsule button: white semibold text on the accent, or on a faint fill while disabled.
Rectangle {
    id: root

    property string text
    property bool active: true
    property int textSize: 12
    signal pressed()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: label.implicitHeight + 12
    radius: height / 2
    color: root.active ? Qt.rgba(1, 0.42, 0.239, 1) : Qt.rgba(1, 1, 1, 0.14)
    Behavior on color { ColorAnimation { duration: 350; easing.type: Easing.InOutQuad } }
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: root.textSize
        font.weight: Font.DemiBold
        color: "white"
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.active
        cursorShape: Qt.PointingHandCursor
        onClicked: root.pressed()
    }
}
