import QtQuick
import Quenda.UI

// No segments: only the track.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 360
    implicitHeight: 60

    SlidingSegmentedControl {
        anchors.centerIn: parent
        width: 320
        height: 24
        segments: []
        selection: "session"
    }
}
