import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Notifications

// The bell's list: a row per notification with its unread dot, title, summary, call to action or
// "Open", and its remove control; or, while a page is open inside it, that page under
// "All notifications".
Item {
    id: root

    required property NotificationListModel model

    objectName: "notificationList"
    readonly property real pageWidth: page.item ? page.item.implicitWidth : 0
    readonly property real pageHeight: page.item ? page.item.implicitHeight : 0

    implicitWidth: root.model.hasOpenedPage ? Math.max(back.implicitWidth, pageWidth) : root.model.rowWidth
    implicitHeight: root.model.hasOpenedPage ? back.height + pageHeight : scroller.height
    width: implicitWidth
    height: implicitHeight

    // A new set of rows starts the scroller afresh.
    Connections {
        target: root.model
        function onRowsReset() {
            scroller.reset()
        }
    }

    HeightCappedScrollView {
        id: scroller
        objectName: "notificationListScroller"
        visible: !root.model.hasOpenedPage
        width: root.model.rowWidth
        maxHeight: root.model.spaceHeight

        Repeater {
            model: root.model
            delegate: NotificationListRow {
                list: root.model
            }
        }
    }

    T.Button {
        id: back
        objectName: "notificationListBack"
        visible: root.model.hasOpenedPage
        focusPolicy: Qt.NoFocus
        height: 36
        leftPadding: 12
        rightPadding: 12
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        onClicked: root.model.back()
        Accessible.name: root.model.backTitle
        contentItem: Row {
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Theme.symbol("chevron.left")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.calloutFontSize
                color: Theme.textSecondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.backTitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.calloutFontSize
                color: Theme.textSecondary
            }
        }
        background: Item {}
    }

    Loader {
        id: page
        objectName: "notificationListPage"
        y: back.height
        active: root.model.hasOpenedPage
        sourceComponent: Component {
            NotificationContentView {
                notification: root.model.openedPage
                placement: NotificationPlacement.Popover
                spaceWidth: root.model.spaceWidth
                spaceHeight: root.model.pageSpaceHeight
                onOpenLink: url => root.model.openPageLink(url)
            }
        }
    }
}
