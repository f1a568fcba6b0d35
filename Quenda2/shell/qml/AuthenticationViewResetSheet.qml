import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Shell

// The password-reset sheet of the root scene, over whatever the scene shows: a new reset screen
// for each presentation, built with the container's account manager. It has no dismiss action of
// its own: only the screen's `finished` (the new password saved) closes it, and signs the user in.
// The popup template with the look below: the root scene's first frame loads no Quick Controls
// style for a sheet it does not show.
T.Popup {
    id: sheet

    required property AuthenticationViewModel viewModel
    readonly property bool reduceMotion: UiEnvironment.reduceMotion
    // Off in the gallery, which shows the sheet at rest.
    property bool animated: true
    readonly property alias screen: screenLoader.item

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.NoAutoClose
    padding: 0
    // A sheet hangs from the top of the window, centred.
    x: Math.round((parent ? parent.width - width : 0) / 2)
    y: 0

    background: Rectangle {
        objectName: "resetPasswordSheetBackground"
        color: Theme.dialogBackground
        radius: Theme.dialogCornerRadius
        border.width: 1
        border.color: Theme.separator
    }
    T.Overlay.modal: Rectangle {
        color: Theme.withOpacity(Theme.windowBackground, 0.6)
    }

    contentItem: Loader {
        id: screenLoader
        objectName: "resetPasswordLoader"
    }

    enter: animated ? sheetEnter : null
    exit: animated ? sheetExit : null
    Transition {
        id: sheetEnter
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.quickEaseOutDuration; easing.type: Easing.OutCubic }
        NumberAnimation { property: "y"; from: sheet.reduceMotion ? 0 : -12; to: 0; duration: Theme.quickEaseOutDuration; easing.type: Easing.OutCubic }
    }
    Transition {
        id: sheetExit
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.quickEaseOutDuration; easing.type: Easing.InCubic }
    }

    function present(shown) {
        if (shown) {
            screenLoader.setSource(viewModel.resetPasswordSource,
                                   { "authManager": viewModel.authManager, "entranceAnimated": animated })
            open()
        } else {
            close()
        }
    }

    // The screen goes with the sheet: the next presentation starts with empty fields.
    onClosed: screenLoader.source = ""
    Component.onCompleted: if (viewModel.isResettingPassword) present(true)

    Connections {
        target: sheet.viewModel
        function onIsResettingPasswordChanged() { sheet.present(sheet.viewModel.isResettingPassword) }
    }
    Connections {
        target: screenLoader.item
        ignoreUnknownSignals: true
        function onFinished() { sheet.viewModel.finishPasswordReset() }
    }
}
