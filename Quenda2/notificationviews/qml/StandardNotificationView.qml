import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Notifications

// A standard notification: its title, its body (capped, scrolling), its call to action; leading
// in the popover, centred in the popup.
Item {
    id: root

    required property var notification
    property int placement: NotificationPlacement.Popover
    property real spaceWidth: 0
    property real spaceHeight: 0

    signal openLink(url url)

    readonly property StandardNotificationModel model: standardModel
    // The call to action while it shows, for a host that orders the keyboard itself.
    readonly property Item callToAction: standardModel.showsCallToAction ? callToActionButton : null
    readonly property int alignment: standardModel.isPopup ? Text.AlignHCenter : Text.AlignLeft

    objectName: "standardNotification"
    implicitWidth: standardModel.width
    implicitHeight: stack.implicitHeight + 2 * standardModel.inset
    width: standardModel.width
    height: implicitHeight

    StandardNotificationModel {
        id: standardModel
        notification: root.notification
        placement: root.placement
        spaceWidth: root.spaceWidth
        spaceHeight: root.spaceHeight
        onOpenLink: url => root.openLink(url)
    }

    Accessible.role: Accessible.Grouping
    Accessible.name: standardModel.title

    Column {
        id: stack
        x: standardModel.inset
        y: standardModel.inset
        width: Math.max(0, root.width - 2 * standardModel.inset)

        Text {
            objectName: "standardTitle"
            visible: standardModel.showsTitle
            width: parent.width
            text: standardModel.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: root.alignment
            font.family: Theme.fontFamily
            font.pixelSize: standardModel.isPopup ? Theme.titleFontSize : Theme.title3FontSize
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }

        Item {
            visible: standardModel.showsBody
            width: parent.width
            height: standardModel.bodyTopPadding
        }

        HeightCappedScrollView {
            objectName: "standardBody"
            visible: standardModel.showsBody
            width: parent.width
            maxHeight: standardModel.bodyCap

            Text {
                objectName: "standardBodyText"
                width: parent.width
                text: standardModel.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: root.alignment
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * 1.2 + standardModel.bodyLineSpacing
                font.family: Theme.fontFamily
                font.pixelSize: standardModel.isPopup ? Theme.title3FontSize : Theme.bodyFontSize
                color: Theme.textSecondary
            }
        }

        Item {
            visible: standardModel.showsCallToAction
            width: parent.width
            height: standardModel.callToActionTopPadding
        }

        Item {
            visible: standardModel.showsCallToAction
            width: parent.width
            height: callToActionButton.implicitHeight

            NotificationCallToAction {
                id: callToActionButton
                x: standardModel.isPopup ? (parent.width - width) / 2 : parent.width - width
                text: standardModel.callToActionTitle
                onClicked: standardModel.openCallToAction()
            }
        }
    }
}
