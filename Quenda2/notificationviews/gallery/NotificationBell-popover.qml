import QtQuick
import Quenda.UI
import Quenda.Notifications

// The bell's popover open over a long mixed list: custom rows with "Open", standard rows with and
// without their call to action, the newest marked unread.
Rectangle {
    property var gallerySizes: [[520, 720]]
    color: Theme.windowBackground

    NotificationBellButton {
        id: bell
        x: parent.width / 2 - width / 2
        y: 8
        store: NotificationViewsPreviewStore { sample: "mixed" }
        availableSize: Qt.size(520, 720)
        Component.onCompleted: bell.model.click()
    }
}
