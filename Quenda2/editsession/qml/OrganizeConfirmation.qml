import QtQuick
import Quenda.UI
import QtQuick.Controls
import Quenda.EditSession

// The confirmation before an organise or import pass runs: the title, the pass's plan as plain
// text, the confirm button naming the track count and "Keep Editing" as the cancel action
// (Escape). It shows while its model is confirming and tells the model however it closes. It opens
// with the focus on the confirm button, the default one, which Return presses; Tab goes to "Keep
// Editing".
Dialog {
    id: dialog

    required property OrganizeCommitModel commit

    objectName: "organizeConfirmationDialog"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 380
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: commit.confirmTitle
    font: Theme.bodyFont
    padding: Theme.dialogPadding

    onClosed: commit.dismiss()
    onOpened: confirmButton.forceActiveFocus(Qt.PopupFocusReason)

    // Shown while confirming, once the dialog has a window to open in.
    readonly property bool hasWindow: parent !== null && parent.Window.window !== null
    function follow() {
        if (commit.confirming && hasWindow)
            open()
        else if (!commit.confirming)
            close()
    }
    onHasWindowChanged: follow()
    Connections {
        target: dialog.commit
        function onConfirmingChanged() { dialog.follow() }
    }
    Component.onCompleted: follow()

    background: Rectangle {
        color: Theme.dialogBackground
        border.color: Theme.separator
        radius: Theme.dialogCornerRadius
    }

    header: Label {
        objectName: "organizeConfirmationTitle"
        text: dialog.title
        textFormat: Text.PlainText
        font: Theme.headlineFont
        color: Theme.textPrimary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        topPadding: Theme.dialogPadding
        leftPadding: Theme.dialogPadding
        rightPadding: Theme.dialogPadding
    }

    contentItem: Column {
        spacing: Theme.dialogPadding

        // Return where no button has the focus presses the default one.
        Keys.onReturnPressed: dialog.commit.confirm()
        Keys.onEnterPressed: dialog.commit.confirm()

        Label {
            objectName: "organizeConfirmationPlan"
            width: parent.width
            text: dialog.commit.planSummary
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.bodyFont
            color: Theme.textSecondary
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.dialogPadding / 2

            QuendaButton {
                id: confirmButton
                objectName: "organizeConfirmButton"
                width: Math.max(implicitWidth, keepEditing.implicitWidth)
                buttonStyle: ButtonStyleModel.SystemProminent
                text: dialog.commit.confirmLabel
                onClicked: dialog.commit.confirm()
            }
            QuendaButton {
                id: keepEditing
                objectName: "organizeKeepEditingButton"
                width: Math.max(implicitWidth, parent.width)
                buttonStyle: ButtonStyleModel.SystemBordered
                text: dialog.commit.cancelLabel
                onClicked: dialog.commit.dismiss()
            }
        }
    }
}
