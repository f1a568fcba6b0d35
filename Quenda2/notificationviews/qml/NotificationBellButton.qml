import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Notifications

// The "What's new" bell of the toolbar: the bell with its unread dot, a popover under it with the
// visible notifications, and the page sheet the list's pages open in. Links leave through
// `openLink`; the host opens them.
Item {
    id: root

    required property QtObject store
    property size availableSize: Qt.size(1250, 726)
    property bool opensPagesBig: true
    property bool fitsPagesToWindow: true

    signal openLink(url url)

    readonly property NotificationBellModel model: bell

    function raiseSharedToolTip(popup) {
        const tip = T.ToolTip.toolTip
        tip.z = Math.max(tip.z, popup.z + 1)
    }

    objectName: "notificationBellButton"
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    NotificationBellModel {
        id: bell
        store: root.store
        availableSize: root.availableSize
        opensPagesBig: root.opensPagesBig
        fitsPagesToWindow: root.fitsPagesToWindow
        onOpenLink: url => root.openLink(url)
    }

    ToolbarIconButton {
        id: button
        objectName: "bellButton"
        symbol: bell.symbol
        toolTipText: bell.toolTip
        accessibleName: bell.accessibilityLabel
        isEnabled: bell.isEnabled
        onClicked: bell.click()

        Rectangle {
            objectName: "bellUnreadDot"
            visible: bell.hasUnread
            width: 7
            height: 7
            radius: 3.5
            color: NotificationStyle.accent
            // The symbol's top trailing corner, 2 points further right and 1 up.
            x: parent.width - 4 - width / 2 + 2
            y: 4 - height / 2 - 1
            Accessible.ignored: true
        }
    }

    // On the template: the popover draws its own background and no dimming, and a bar that shows
    // the bell does not load Quick Controls for it.
    T.Popup {
        id: popover
        objectName: "notificationPopover"
        y: root.height + 4
        x: Math.round((root.width - width) / 2)
        width: popoverContent.implicitWidth
        height: popoverContent.implicitHeight
        // Kept inside the window.
        margins: 8
        padding: 0
        // Shown once the bell is in a window (a popover needs one).
        visible: bell.isShowingPopover && root.Window.window !== null
        // A press on the bell itself is the bell's own click (which closes the popover).
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        // Popups at one z draw in the order they opened, and the tooltip every control shares may
        // be showing already as the popover opens (the bell's own): raised over the popover, its
        // rows' tooltips are not drawn beneath it.
        onAboutToShow: root.raiseSharedToolTip(popover)
        // Only a close of its own (Escape, a press outside) is news to the bell: one because the
        // bell left its window comes from the binding above, and telling the bell then would feed
        // back into that binding as it is being worked out.
        onClosed: if (root.Window.window !== null) bell.popoverClosed()

        background: Rectangle {
            color: Theme.dialogBackground
            radius: 10
            border.color: Theme.separator
            border.width: 1
        }

        contentItem: Item {
            id: popoverContent
            implicitWidth: list.item ? list.item.implicitWidth : single.item ? single.item.implicitWidth : 0
            implicitHeight: list.item ? list.item.implicitHeight : single.item ? single.item.implicitHeight : 0

            Loader {
                id: list
                objectName: "popoverList"
                active: bell.showsList && popover.visible
                sourceComponent: Component {
                    NotificationListView {
                        model: bell.list
                    }
                }
            }
            Loader {
                id: single
                objectName: "popoverSingle"
                active: bell.showsSingle && popover.visible
                sourceComponent: Component {
                    NotificationContentView {
                        notification: bell.single
                        placement: NotificationPlacement.Popover
                        spaceWidth: bell.roomWidth
                        spaceHeight: bell.roomHeight
                        onOpenLink: url => bell.openLinkFromPopover(url)
                    }
                }
            }
        }
    }

    Loader {
        objectName: "bellPageSheet"
        active: bell.showsBigPage
        sourceComponent: Component {
            NotificationPageSheet {
                notification: bell.bigPage
                hasWindowSize: bell.sheetHasWindowSize
                windowSize: bell.availableSize
                visible: true
                onCloseRequested: bell.closeSheet()
                onOpenLink: url => bell.openLinkFromSheet(url)
            }
        }
    }
}
