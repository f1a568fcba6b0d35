import QtQuick
import Quenda.UI
import Quenda.Notifications

// A custom popup over the content: its page fitted into the card (its texts where the web engine
// does not run), "Not now" under it.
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
        store: NotificationViewsPreviewStore { id: store; sample: "customPopup" }
        Component.onCompleted: store.presentNextPopup()
    }
}
