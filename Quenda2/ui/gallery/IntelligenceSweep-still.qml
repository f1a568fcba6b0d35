import QtQuick
import Quenda.UI

// The sweep border around a capsule, at rest: the arc from the lower leading side to the top.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 420
    implicitHeight: 120
    UiEnvironment.reduceMotion: true

    IntelligenceSweep {
        anchors.centerIn: parent
        width: 340
        height: 44
        lineWidth: 0.7
        borderColor: Theme.textPrimary
    }
}
