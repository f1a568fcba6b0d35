import QtQuick
import Quenda.Onboarding

// The presenter panel after its clip ended: the dimmed replay overlay over the card.
Rectangle {
    width: 240
    height: 170
    color: "#1b1d22"
    property var gallerySizes: [[240, 170]]

    PresenterPanelContentModel {
        id: model
        Component.onCompleted: {
            showClip("onb-hub", "VIDEO", "file:///gallery/onb-hub.mp4", true)
            clipEnded()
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
