import QtQuick
import Quenda.UI

// The first segment chosen: the indicator in the ember accent.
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
        selection: "session"
        onActivated: item => selection = item
    }
}
