import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects as Effects
import Quenda.UI
import Quenda.Notifications

// A notification shown once over the whole main content: a dark radial backdrop (continued over
// the toolbar band by the title-bar veil) that takes every click, the notification centred in a
// rounded card, and a discreet "Not now" under it. "Not now" and the main window's Escape key
// ask the presenter to dismiss it; the overlay does not change itself.
Item {
    id: overlay

    required property var notification
    property bool reduceMotion: UiEnvironment.reduceMotion

    signal dismissRequested()
    signal openLink(url url)

    readonly property NotificationPopupModel model: popupModel

    objectName: "notificationPopupOverlay"

    NotificationPopupModel {
        id: popupModel
        notification: overlay.notification
        area: Qt.size(overlay.width, overlay.height)
        reduceMotion: overlay.reduceMotion
        window: overlay.Window.window
        onDismissRequested: overlay.dismissRequested()
        onOpenLink: url => overlay.openLink(url)
    }

    // The keyboard stays inside while the notification shows, as the backdrop keeps the mouse: Tab
    // and Shift+Tab cycle through the popup's own controls instead of reaching the screen below,
    // and Return presses nothing there. The focus goes back where it was once the overlay goes.
    property Item focusBefore: null
    // In reading order: the call to action where the notice has one, then "Not now".
    readonly property var keyboardControls: content.callToAction ? [content.callToAction, notNow] : [notNow]
    function takeKeyboard() {
        focusBefore = overlay.Window.activeFocusItem
        // Not by Tab: no ring shows until the keyboard moves.
        notNow.forceActiveFocus(Qt.OtherFocusReason)
    }
    Component.onCompleted: popupModel.appeared()
    Component.onDestruction: {
        popupModel.disappeared()
        if (focusBefore)
            focusBefore.forceActiveFocus()
    }
    // The first Tab goes to the first control and the first Shift+Tab to the last; from a control
    // the keyboard shows, each goes one further round the cycle.
    function moveKeyboard(step, reason) {
        const controls = keyboardControls
        const current = controls.findIndex(control => control.visualFocus)
        const next = current < 0 ? (step > 0 ? 0 : controls.length - 1)
                                 : (current + step + controls.length) % controls.length
        // Focus taken again is taken with the keyboard's reason, so its ring shows.
        if (controls[next].activeFocus)
            overlay.forceActiveFocus()
        controls[next].forceActiveFocus(reason)
    }
    // Tab is taken before any item sees it, so the focus chain never leaves for the screen below.
    Shortcut {
        sequences: ["Tab"]
        context: Qt.WindowShortcut
        onActivated: overlay.moveKeyboard(1, Qt.TabFocusReason)
    }
    Shortcut {
        sequences: ["Backtab"]
        context: Qt.WindowShortcut
        onActivated: overlay.moveKeyboard(-1, Qt.BacktabFocusReason)
    }

    TitlebarVeil {
        colors: [Theme.withOpacity("black", 0.38), Theme.withOpacity("black", 0.72)]
    }

    // The backdrop takes every click, so nothing below the overlay can be clicked.
    TitlebarVeilGradient {
        objectName: "popupBackdrop"
        anchors.fill: parent
        colors: [Theme.withOpacity("black", 0.38), Theme.withOpacity("black", 0.72)]
        layoutRect: Qt.rect(0, 0, width, height)
        Accessible.ignored: true
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    Column {
        id: foreground
        anchors.centerIn: parent
        spacing: 8
        scale: popupModel.hasAppeared ? 1 : 0.98
        opacity: popupModel.hasAppeared ? 1 : 0
        Behavior on scale {
            enabled: popupModel.appearDuration > 0
            NumberAnimation { duration: popupModel.appearDuration; easing.type: Easing.OutCubic }
        }
        Behavior on opacity {
            enabled: popupModel.appearDuration > 0
            NumberAnimation { duration: popupModel.appearDuration; easing.type: Easing.OutCubic }
        }

        // The card's shape, for its mask.
        Rectangle {
            id: cardShape
            width: card.width
            height: card.height
            radius: card.radius
            visible: false
        }

        Rectangle {
            id: card
            objectName: "popupCard"
            anchors.horizontalCenter: parent.horizontalCenter
            width: content.width
            height: content.height
            radius: 16
            color: Theme.windowBackground
            // A clip is rectangular whatever the radius: the card's own shape crops the content,
            // a custom page's square corners among it, to the rounded card.
            layer.enabled: true
            layer.effect: Effects.OpacityMask { maskSource: cardShape }
            Accessible.role: Accessible.Dialog
            Accessible.name: overlay.notification.title

            NotificationContentView {
                id: content
                notification: overlay.notification
                placement: NotificationPlacement.Popup
                spaceWidth: popupModel.contentSpaceWidth
                spaceHeight: popupModel.contentSpaceHeight
                onOpenLink: url => popupModel.contentOpenedLink(url)
            }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: "transparent"
                border.width: 1
                border.color: Theme.withOpacity(Theme.textPrimary, 0.08)
            }
        }

        T.Button {
            id: notNow
            objectName: "popupNotNowButton"
            anchors.horizontalCenter: parent.horizontalCenter
            // Reached by Tab like any button; Return or Space on it dismisses as a click does.
            focusPolicy: Qt.StrongFocus
            leftPadding: 8
            rightPadding: 8
            topPadding: 2
            bottomPadding: 2
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            onClicked: popupModel.notNow()
            Accessible.name: popupModel.notNowTitle
            Accessible.description: popupModel.notNowHint
            contentItem: Text {
                text: popupModel.notNowTitle
                textFormat: Text.PlainText
                font: Theme.footnoteFont
                color: Theme.withOpacity("white", popupModel.notNowOpacity)
                Behavior on color {
                    ColorAnimation { duration: 120; easing.type: Easing.OutCubic }
                }
            }
            background: Item {}
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing {
                shown: notNow.visualFocus
                radius: 6
            }
            HoverHandler {
                onHoveredChanged: popupModel.isHoveringNotNow = hovered
            }
        }
    }
}
