import QtQuick
import Quenda.Onboarding

// The static presenter bubble of a prompt card whose clip is missing: the placeholder.
Rectangle {
    width: 100
    height: 100
    color: "#1b1d22"
    property var gallerySizes: [[100, 100]]

    StaticPresenterCircle {
        anchors.centerIn: parent
        videoName: "onb-no-such-clip"
        size: 62
    }
}
