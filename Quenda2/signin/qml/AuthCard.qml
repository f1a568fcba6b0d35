import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The card of the account screens: its children stacked, centred, `spacing` apart and `padding`
// inside a rounded fill of the thick material. While `glowing`, an ember outline breathes around it.
Rectangle {
    id: card

    property real spacing: 5
    property real padding: 11
    property bool glowing: false
    // A field card inside a form card: the material over the material reads a shade lighter.
    property bool nested: false
    default property alias content: column.data

    radius: 12
    color: nested ? Theme.quaternaryFill : Theme.barMaterial
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.padding
        spacing: card.spacing
    }

    Rectangle {
        objectName: "glow"
        anchors.fill: parent
        anchors.margins: -2
        radius: card.radius + 2
        color: "transparent"
        border.width: 2
        border.color: Theme.ember
        opacity: card.glowing ? glowPulse.level : 0
        visible: opacity > 0
        enabled: false
        Behavior on opacity {
            NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
        }
        QtObject {
            id: glowPulse
            property real level: 0.9
        }
        SequentialAnimation {
            running: card.glowing
            loops: Animation.Infinite
            NumberAnimation { target: glowPulse; property: "level"; to: 0.35; duration: 500; easing.type: Easing.InOutQuad }
            NumberAnimation { target: glowPulse; property: "level"; to: 0.9; duration: 600; easing.type: Easing.InOutQuad }
        }
    }
}
