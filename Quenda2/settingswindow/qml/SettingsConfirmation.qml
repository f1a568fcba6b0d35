import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI

// A confirmation with one action and Cancel; Escape and dismissal count as Cancel.
Dialog {
    id: dialog
    property string message
    property string acceptText
    property string rejectText: "Cancel"
    property bool destructive: false
    // Opens while true; a model that answers the dialog clears it.
    property bool shown: false
    signal confirmed()
    signal cancelled()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 380
    padding: Theme.dialogPadding
    closePolicy: Popup.CloseOnEscape
    // A popup takes the window's palette, not the content's: its buttons are told the dark one.
    palette.button: Theme.controlBackground
    palette.buttonText: Theme.textPrimary
    palette.window: Theme.dialogBackground
    palette.windowText: Theme.textPrimary
    palette.highlight: Theme.controlAccent
    palette.highlightedText: Theme.textPrimary
    palette.light: Theme.controlBackground
    palette.mid: Theme.separator
    palette.dark: Theme.separator

    background: Rectangle {
        color: Theme.dialogBackground
        radius: Theme.dialogCornerRadius
        border.color: Theme.separator
    }
    header: Text {
        topPadding: Theme.dialogPadding
        leftPadding: Theme.dialogPadding
        rightPadding: Theme.dialogPadding
        text: dialog.title
        textFormat: Text.PlainText
        font: Theme.headlineFont
        color: Theme.textPrimary
        wrapMode: Text.WordWrap
    }
    contentItem: Text {
        objectName: "confirmationMessage"
        text: dialog.message
        textFormat: Text.PlainText
        font: Theme.bodyFont
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    footer: RowLayout {
        spacing: 8
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "confirmationCancel"
            text: dialog.rejectText
            Layout.bottomMargin: Theme.dialogPadding
            onClicked: {
                dialog.close()
                dialog.cancelled()
            }
        }
        Button {
            objectName: "confirmationAccept"
            text: dialog.acceptText
            highlighted: true
            palette.buttonText: dialog.destructive ? Theme.destructive : Theme.textPrimary
            Layout.rightMargin: Theme.dialogPadding
            Layout.bottomMargin: Theme.dialogPadding
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
    }
    onRejected: cancelled()
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown)
        open()
}
