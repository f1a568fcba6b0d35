import QtQuick
import Quenda.UI
import QtQuick.Controls

// The confirmation before leaving for the dashboard: the title, the message, a destructive button
// that names what will be cleared and "Keep Editing" as the cancel action (Escape). It shows while
// its model is presented and tells the model how it was dismissed.
Dialog {
    id: dialog

    required property HomeExitConfirmationModel confirmation

    objectName: "homeExitConfirmationDialog"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: confirmation.title
    font: Theme.bodyFont
    padding: Theme.dialogPadding

    onClosed: confirmation.cancel()

    // Shown while presented, once the dialog has a window to open in.
    readonly property bool hasWindow: parent !== null && parent.Window.window !== null
    function follow() {
        if (confirmation.isPresented && hasWindow)
            open()
        else if (!confirmation.isPresented)
            close()
    }
    onHasWindowChanged: follow()
    Connections {
        target: dialog.confirmation
        function onIsPresentedChanged() { dialog.follow() }
    }
    Component.onCompleted: follow()

    background: Rectangle {
        color: Theme.dialogBackground
        border.color: Theme.separator
        radius: Theme.dialogCornerRadius
    }

    header: Label {
        objectName: "homeExitConfirmationTitle"
        text: dialog.title
        textFormat: Text.PlainText
        font: Theme.headlineFont
        color: Theme.textPrimary
        horizontalAlignment: Text.AlignHCenter
        topPadding: Theme.dialogPadding
        leftPadding: Theme.dialogPadding
        rightPadding: Theme.dialogPadding
    }

    contentItem: Column {
        spacing: Theme.dialogPadding

        Label {
            objectName: "homeExitConfirmationMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            text: dialog.confirmation.message
            textFormat: Text.PlainText
            font: Theme.bodyFont
            color: Theme.textSecondary
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.dialogPadding / 2

            QuendaButton {
                objectName: "homeExitLeaveButton"
                width: Math.max(implicitWidth, keepEditing.implicitWidth)
                buttonStyle: ButtonStyleModel.SystemBordered
                isDestructive: true
                text: dialog.confirmation.leaveLabel
                onClicked: dialog.confirmation.confirm()
            }
            QuendaButton {
                id: keepEditing
                objectName: "homeExitKeepEditingButton"
                width: Math.max(implicitWidth, parent.width)
                buttonStyle: ButtonStyleModel.SystemBordered
                text: dialog.confirmation.cancelLabel
                onClicked: dialog.confirmation.cancel()
            }
        }
    }
}
