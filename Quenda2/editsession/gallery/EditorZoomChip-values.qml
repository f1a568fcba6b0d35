import QtQuick
import Quenda.UI
import Quenda.EditSession

// The zoom chip at a horizontal zoom of 120 points per second and a vertical zoom of 1.5.
Rectangle {
    implicitWidth: 360
    implicitHeight: 60
    color: Theme.windowBackground

    EditorZoomChip {
        anchors.centerIn: parent
        pointsPerSecond: 120
        verticalZoom: 1.5
    }
}
