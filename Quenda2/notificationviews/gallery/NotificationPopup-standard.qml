import QtQuick
import Quenda.UI
import Quenda.Notifications

// A standard popup over the content: the dark radial backdrop, the centred card with its call to
// action, "Not now" under it.
Rectangle {
    property var gallerySizes: [[900, 600]]
    color: Theme.windowBackground

    Column {
        x: 24
        y: 24
        spacing: 10
        Repeater {
            model: 6
            delegate: Rectangle { width: 852; height: 56; radius: 8; color: Theme.controlBackground }
        }
    }

    NotificationPresenterLayer {
        id: layer
        anchors.fill: parent
        // Drawn at rest, without the fade.
        reduceMotion: true
        store: NotificationViewsPreviewStore { id: store; sample: "standardPopup" }
        Component.onCompleted: store.presentNextPopup()
    }
}
