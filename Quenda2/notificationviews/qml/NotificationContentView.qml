import QtQuick
import Quenda.Notifications

// The body of one notification in the space its host offers: the standard notice or the custom
// page. Links leave through `openLink`.
Item {
    id: root

    required property var notification
    property int placement: NotificationPlacement.Popover
    property real spaceWidth: 0
    property real spaceHeight: 0

    signal openLink(url url)

    // The standard notice's call to action while it shows; a custom page has none.
    readonly property Item callToAction: body.item && body.item.callToAction !== undefined ? body.item.callToAction : null

    objectName: "notificationContent"
    implicitWidth: body.item ? body.item.width : 0
    implicitHeight: body.item ? body.item.height : 0
    width: implicitWidth
    height: implicitHeight

    Loader {
        id: body
        sourceComponent: root.notification.isCustom ? customView : standardView
    }

    Component {
        id: standardView
        StandardNotificationView {
            notification: root.notification
            placement: root.placement
            spaceWidth: root.spaceWidth
            spaceHeight: root.spaceHeight
            onOpenLink: url => root.openLink(url)
        }
    }
    Component {
        id: customView
        CustomNotificationView {
            notification: root.notification
            spaceWidth: root.spaceWidth
            spaceHeight: root.spaceHeight
            onOpenLink: url => root.openLink(url)
        }
    }
}
