import QtQuick
import Quenda.UI
import Quenda.Notifications

// The bell in a toolbar with something unread: the dot in the symbol's top trailing corner.
Rectangle {
    property var gallerySizes: [[160, 52]]
    color: Theme.barMaterial

    NotificationBellButton {
        anchors.centerIn: parent
        store: NotificationViewsPreviewStore { sample: "mixed" }
    }
}
