import QtQuick
import Quenda.UI

// A selection that names no segment: nothing chosen, the indicator under the first in the ember accent.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 360
    implicitHeight: control.implicitHeight + 32
    UiEnvironment.reduceMotion: false

    SlidingSegmentedControl {
        id: control
        anchors.centerIn: parent
        width: 320
        segments: [
            { item: "session", title: "Session" },
            { item: "markers", title: "Markers", help: "Bounce between two markers" },
            { item: "selection", title: "Selection", tint: "#30d158", selectedInk: "#1e1e1e" },
            { item: "custom", title: "Custom", isEnabled: false }
        ]
        selection: "elsewhere"
        onActivated: item => selection = item
    }
}
