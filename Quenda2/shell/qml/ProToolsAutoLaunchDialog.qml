import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Shell

// The small alert that asks whether to start Pro Tools in the background: "Open Automatically",
// then "Not Now" as the cancel action (Escape). It shows while the model asks.
Dialog {
    id: dialog

    required property ProToolsAutoLaunchModel prompt

    objectName: "autoLaunchPrompt"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: Math.min(260, parent ? parent.width - 2 * Theme.dialogPadding : 260)
    modal: true
    // An alert over the window, not a dimmed screen.
    dim: false
    closePolicy: Popup.CloseOnEscape
    title: prompt.title
    font: Theme.bodyFont
    padding: Theme.dialogPadding

    // Escape is "Not Now"; a button's own answer has already cleared the model's question.
    onClosed: if (prompt.isAsking) prompt.notNow()

    readonly property bool hasWindow: parent !== null && parent.Window.window !== null
    function follow() {
        if (prompt.isAsking && hasWindow)
            open()
        else if (!prompt.isAsking)
            close()
    }
    onHasWindowChanged: follow()
    Connections {
        target: dialog.prompt
        function onIsAskingChanged() { dialog.follow() }
    }
    Component.onCompleted: follow()

    background: Rectangle {
        color: Theme.dialogBackground
        border.color: Theme.separator
        radius: Theme.dialogCornerRadius
    }

    header: Label {
        objectName: "autoLaunchTitle"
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

        Label {
            objectName: "autoLaunchMessage"
            width: parent.width
            text: dialog.prompt.message
            textFormat: Text.PlainText
            font: Theme.footnoteFont
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        Column {
            width: parent.width
            spacing: Theme.dialogPadding / 2

            QuendaButton {
                objectName: "autoLaunchOpenButton"
                width: parent.width
                buttonStyle: ButtonStyleModel.SystemProminent
                text: dialog.prompt.openAutomaticallyLabel
                onClicked: dialog.prompt.openAutomatically()
            }
            QuendaButton {
                objectName: "autoLaunchNotNowButton"
                width: parent.width
                buttonStyle: ButtonStyleModel.SystemBordered
                text: dialog.prompt.notNowLabel
                onClicked: dialog.prompt.notNow()
            }
        }
    }
}
