import QtQuick
import Quenda.Onboarding

// The presenter panel in its full style without its clip: the placeholder with its label.
Rectangle {
    width: 240
    height: 170
    color: "#1b1d22"
    property var gallerySizes: [[240, 170]]

    PresenterPlaceholder {
        anchors.centerIn: parent
        width: 184
        height: 124
        label: "VIDEO"
        Component.onCompleted: bars.running = false
    }
}
