import QtQuick
import Quenda.UI
import Quenda.Notifications

// A custom page in the page sheet over the window, fitted to it, with the round close button.
Rectangle {
    property var gallerySizes: [[1000, 700]]
    color: Theme.windowBackground

    NotificationViewsPreviewStore { id: store; sample: "page" }

    NotificationPageSheet {
        notification: store.entry(0)
        hasWindowSize: true
        windowSize: Qt.size(1000, 700)
        visible: true
    }
}
