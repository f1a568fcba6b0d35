import QtQuick
import Quenda.UI

// The ember progress bar at 1.
Rectangle {
    width: 320
    height: 40
    color: Theme.windowBackground

    EmberProgressBar {
        anchors.centerIn: parent
        width: 280
        value: 1
    }
}
