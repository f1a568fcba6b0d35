import QtQuick
import QtQuick.Controls
import Quenda.UI

// "Open a Pro Tools session": shown while the page's alert says so, with "Open Pro Tools" (the
// default button, Return) and "Cancel" (Escape), whose texts and actions are the alert's. Either
// button dismisses it through the alert.
Dialog {
    id: dialog

    required property QtObject alert

    objectName: "noSourceAlert"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: Math.min(280, parent ? parent.width - 2 * Theme.dialogPadding : 280)
    modal: true
    // An alert over the window, not a dimmed screen.
    dim: false
    closePolicy: Popup.CloseOnEscape
    title: alert.title
    font: Theme.bodyFont
    padding: Theme.dialogPadding

    // Escape is "Cancel"; a button's own answer has already dismissed the alert.
    onClosed: if (alert.isShowing) alert.cancel()
    onOpened: openButton.forceActiveFocus()

    readonly property bool hasWindow: parent !== null && parent.Window.window !== null
    function follow() {
        if (alert.isShowing && hasWindow)
            open()
        else if (!alert.isShowing)
            close()
    }
    onHasWindowChanged: follow()
    Connections {
        target: dialog.alert
        function onChanged() { dialog.follow() }
    }
    Component.onCompleted: follow()

    background: Rectangle {
        color: Theme.dialogBackground
        border.color: Theme.separator
        radius: Theme.dialogCornerRadius
    }

    header: Label {
        objectName: "noSourceAlertTitle"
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
        objectName: "noSourceAlertContent"
        spacing: Theme.dialogPadding

        // A focused button answers Return itself; elsewhere in the alert Return is the default button.
        Keys.onReturnPressed: dialog.alert.openProTools()
        Keys.onEnterPressed: dialog.alert.openProTools()

        Label {
            objectName: "noSourceAlertMessage"
            width: parent.width
            text: dialog.alert.message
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
                id: openButton
                objectName: "noSourceAlertOpenButton"
                width: parent.width
                buttonStyle: ButtonStyleModel.SystemProminent
                text: dialog.alert.openButtonTitle
                onClicked: dialog.alert.openProTools()
            }
            QuendaButton {
                objectName: "noSourceAlertCancelButton"
                width: parent.width
                buttonStyle: ButtonStyleModel.SystemBordered
                text: dialog.alert.cancelButtonTitle
                onClicked: dialog.alert.cancel()
            }
        }
    }
}
