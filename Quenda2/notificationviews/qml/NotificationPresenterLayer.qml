import QtQuick
import Quenda.UI
import Quenda.Notifications

// Laid over the whole main content: refreshes the notifications when it appears and when the
// application becomes active, and shows a due popup once the content has settled, as the overlay
// or, for custom popups when `showsCustomPopupsBig`, in the page sheet.
Item {
    id: root

    required property QtObject store
    property bool canPresentPopup: true
    property bool holdsPopups: false
    property bool showsCustomPopupsBig: false
    property bool reduceMotion: UiEnvironment.reduceMotion

    signal openLink(url url)

    readonly property InAppNotificationPresenter presenter: presenterModel

    objectName: "notificationPresenterLayer"

    InAppNotificationPresenter {
        id: presenterModel
        store: root.store
        canPresentPopup: root.canPresentPopup
        holdsPopups: root.holdsPopups
        showsCustomPopupsBig: root.showsCustomPopupsBig
        reduceMotion: root.reduceMotion
        onOpenLink: url => root.openLink(url)
    }

    Component.onCompleted: presenterModel.appeared()
    Component.onDestruction: presenterModel.disappeared()

    Loader {
        id: overlay
        objectName: "popupOverlayLoader"
        anchors.fill: parent
        // Kept while it fades out.
        active: presenterModel.showsOverlay || opacity > 0
        // In its window only once loaded: the overlay takes the keyboard then.
        onLoaded: item.takeKeyboard()
        opacity: presenterModel.showsOverlay ? 1 : 0
        Behavior on opacity {
            enabled: presenterModel.popupAnimationDuration > 0
            NumberAnimation {
                duration: presenterModel.popupAnimationDuration
                easing.type: Easing.OutCubic
            }
        }
        sourceComponent: Component {
            NotificationPopupOverlay {
                notification: presenterModel.overlayPopup
                reduceMotion: root.reduceMotion
                onDismissRequested: presenterModel.dismissPopup()
                onOpenLink: url => presenterModel.overlayOpenedLink(url)
            }
        }
    }

    Loader {
        objectName: "popupSheetLoader"
        active: presenterModel.showsSheet
        sourceComponent: Component {
            NotificationPageSheet {
                notification: presenterModel.popup
                visible: true
                onCloseRequested: presenterModel.dismissPopup()
                onOpenLink: url => presenterModel.sheetOpenedLink(url)
            }
        }
    }
}
