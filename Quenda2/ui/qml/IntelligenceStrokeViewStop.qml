import QtQuick
import Quenda.UI

// One stop of an IntelligenceStrokeView layer's gradient: slot `slot` of `stops`
// ([{ position, color }]), moving to each new arrangement over `duration` (ms), ease-in-out.
GradientStop {
    id: stop

    property var stops: []
    property int slot: 0
    property int duration: 0
    readonly property var source: slot < stops.length ? stops[slot] : null

    position: source ? source.position : 1
    color: source ? source.color : "transparent"

    Behavior on position {
        NumberAnimation { duration: stop.duration; easing.type: Easing.InOutQuad }
    }
    Behavior on color {
        ColorAnimation { duration: stop.duration; easing.type: Easing.InOutQuad }
    }
}
