import QtQuick
import Quenda.UI

// The program's determinate progress bar: a thin capsule track with an ember fill that springs to
// each new value. What it draws and speaks comes from EmberProgressBarModel.
Item {
    id: root

    property real value: 0
    readonly property EmberProgressBarModel model: barModel
    // The fill's fraction as drawn: it follows the model's, with a spring unless motion is reduced.
    property real shownFraction: barModel.fraction

    EmberProgressBarModel {
        id: barModel
        value: root.value
    }

    implicitHeight: barModel.barHeight

    Accessible.role: Accessible.ProgressBar
    Accessible.name: barModel.accessibleLabel
    Accessible.description: barModel.accessibleValue

    Behavior on shownFraction {
        enabled: !root.UiEnvironment.reduceMotion
        SpringAnimation {
            spring: barModel.spring.spring
            damping: barModel.spring.damping
            mass: barModel.spring.mass
            epsilon: 0.0005
        }
    }

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: Theme.withOpacity(Theme.textTertiary, barModel.trackOpacity)
        antialiasing: true
    }

    Rectangle {
        objectName: "fill"
        height: parent.height
        width: Math.max(0, root.width) * root.shownFraction
        radius: height / 2
        color: Theme.ember
        antialiasing: true
    }
}
