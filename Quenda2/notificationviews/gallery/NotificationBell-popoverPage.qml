import QtQuick
import Quenda.UI
import Quenda.Notifications

// A custom page opened inside the popover, under "All notifications".
Rectangle {
    property var gallerySizes: [[520, 620]]
    color: Theme.windowBackground

    NotificationBellButton {
        id: bell
        x: parent.width / 2 - width / 2
        y: 8
        store: NotificationViewsPreviewStore { sample: "page" }
        availableSize: Qt.size(520, 620)
        opensPagesBig: false
        Component.onCompleted: {
            bell.model.click()
            bell.model.list.open(0)
        }
    }
}
