import QtQuick
import Quenda.UI
import Quenda.Notifications

// The bell in a toolbar with everything seen: no dot.
Rectangle {
    property var gallerySizes: [[160, 52]]
    color: Theme.barMaterial

    NotificationBellButton {
        anchors.centerIn: parent
        store: NotificationViewsPreviewStore { sample: "read" }
    }
}
