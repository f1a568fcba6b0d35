import QtQuick
import Quenda.Onboarding

// The mini presenter of a narration-only step: the lens, its shells swelling with the voice
// (drawn on the GPU renderer only).
Rectangle {
    width: 180
    height: 120
    color: "#1b1d22"
    property var gallerySizes: [[180, 120]]

    PresenterPanelContentModel { id: model }

    PresenterLensRenderer {
        id: renderer
        Component.onCompleted: {
            setDrawable(93, 93, 2)
            renderStill(0.7, 0.5, 0.35, 0.25, 0.2)
        }
    }

    PresenterPanelView {
        anchors.centerIn: parent
        width: 124
        height: 76
        content: model
        showsLens: true
        lensRenderer: renderer
    }
}
