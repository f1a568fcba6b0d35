import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// A small modal question over the window: a title that is always shown, a message, a
// destructive button (none when its title is empty) and a cancel button. It is open while
// `shown`; any way of closing it other than the destructive button reports `dismissed`. It
// opens with the focus on the cancel button, the default (a destructive one never is), which
// Return presses; Tab goes to the destructive button and back.
Popup {
    id: dialog

    property bool shown: false
    property string title
    property string message
    property string destructiveTitle
    property string cancelTitle: "Cancel"

    signal accepted()
    signal dismissed()

    parent: Overlay.overlay
    visible: shown
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: 300
    padding: Theme.dialogPadding

    onClosed: dialog.dismissed()
    onOpened: confirmContent.focusDefault()

    background: Rectangle {
        radius: Theme.dialogCornerRadius
        color: Theme.dialogBackground
        border.width: 1
        border.color: Theme.separator
    }

    contentItem: PrintsListConfirmContent {
        id: confirmContent
        title: dialog.title
        message: dialog.message
        destructiveTitle: dialog.destructiveTitle
        cancelTitle: dialog.cancelTitle
        onAccepted: {
            dialog.accepted()
            dialog.close()
        }
        onCancelled: dialog.close()
    }
}
