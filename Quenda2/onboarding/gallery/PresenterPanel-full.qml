import QtQuick
import Quenda.Onboarding

// The presenter panel in its full style with the hub clip's card, its mute button up and two
// fifths of the clip played.
Rectangle {
    width: 240
    height: 170
    color: "#1b1d22"
    property var gallerySizes: [[240, 170]]

    PresenterPanelContentModel {
        id: model
        Component.onCompleted: {
            showClip("onb-hub", "VIDEO", "file:///gallery/onb-hub.mp4", true)
            clipProgress(0.4)
        }
    }

    PresenterPanelView {
        anchors.centerIn: parent
        width: 184
        height: 124
        content: model
        playsClips: false
    }
}
