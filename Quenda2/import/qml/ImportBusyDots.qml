import QtQuick
import QtQuick.Controls.Basic
import Quenda.UI

// A small spinner: a ring of dots fading round the circle, turning while it shows. Every dot is
// drawn from the first frame, so a still picture shows it too.
Item {
    id: spinner

    property string tip
    property color ink: Theme.textSecondary
    property bool running: visible

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.Animation
    Accessible.name: tip

    Item {
        id: ring
        anchors.centerIn: parent
        width: Math.min(spinner.width, spinner.height)
        height: width
        Repeater {
            model: 8
            delegate: Rectangle {
                required property int index
                readonly property real angle: index * Math.PI / 4
                readonly property real size: Math.max(2, ring.width / 5)
                width: size
                height: size
                radius: size / 2
                color: spinner.ink
                opacity: 0.2 + 0.8 * index / 7
                x: ring.width / 2 + (ring.width / 2 - size / 2) * Math.cos(angle) - size / 2
                y: ring.height / 2 + (ring.height / 2 - size / 2) * Math.sin(angle) - size / 2
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running && !spinner.UiEnvironment.reduceMotion
        }
    }

    HoverHandler { id: hover }
    ToolTip.text: spinner.tip
    ToolTip.visible: hover.hovered && spinner.tip.length > 0
    ToolTip.delay: Theme.toolTipDelay
}
