import QtQuick
import Quenda.UI

// The small indeterminate progress indicator of the range's loading lines: a faint ring with a
// dot that circles it while shown (standing still with reduced motion).
Item {
    id: spinner

    implicitWidth: 14
    implicitHeight: 14

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Theme.textTertiary
    }
    Item {
        id: orbit
        anchors.fill: parent
        Rectangle {
            x: (orbit.width - width) / 2
            width: 4
            height: 4
            radius: 2
            color: Theme.textSecondary
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.visible && !spinner.UiEnvironment.reduceMotion
        }
    }
}
