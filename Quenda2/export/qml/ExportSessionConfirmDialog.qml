import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// "Run this print?" while jobs already wait: how many, then "Print this only", "Process all (N)"
// and "Cancel". Any way of closing it closes it in the controller. It opens with the focus on
// "Print this only", the default button, which Return presses; Tab goes through the buttons as
// they read and Space presses the focused one.
Dialog {
    id: dialog

    required property ExportScreenController controller

    modal: true
    anchors.centerIn: parent
    title: controller.confirmationTitle
    padding: Theme.dialogPadding
    visible: controller.isConfirmingPrint
    onClosed: if (controller.isConfirmingPrint) controller.cancelConfirmation()
    onOpened: printThisOnly.forceActiveFocus(Qt.PopupFocusReason)

    background: Rectangle {
        color: Theme.dialogBackground
        radius: Theme.dialogCornerRadius
    }
    header: Text {
        text: dialog.title
        textFormat: Text.PlainText
        font: Theme.headlineFont
        color: Theme.textPrimary
        padding: Theme.dialogPadding
        bottomPadding: 0
    }

    contentItem: Column {
        spacing: 16

        // Return where no button has the focus presses the default one.
        Keys.onReturnPressed: dialog.controller.confirmPrintThisOnly()
        Keys.onEnterPressed: dialog.controller.confirmPrintThisOnly()
        Text {
            objectName: "exportConfirmMessage"
            width: Math.max(280, buttons.implicitWidth)
            wrapMode: Text.WordWrap
            text: dialog.controller.confirmationMessage
            textFormat: Text.PlainText
            font: Theme.bodyFont
            color: Theme.textSecondary
        }
        Row {
            id: buttons
            anchors.right: parent.right
            spacing: 8
            QuendaButton {
                objectName: "exportConfirmCancel"
                buttonStyle: ButtonStyleModel.SystemBordered
                text: dialog.controller.cancelLabel
                onClicked: dialog.controller.cancelConfirmation()
            }
            QuendaButton {
                objectName: "exportConfirmProcessAll"
                buttonStyle: ButtonStyleModel.SystemBordered
                text: dialog.controller.processAllLabel
                onClicked: dialog.controller.confirmProcessAll()
            }
            QuendaButton {
                id: printThisOnly
                objectName: "exportConfirmPrintThisOnly"
                buttonStyle: ButtonStyleModel.SystemProminent
                text: dialog.controller.printThisOnlyLabel
                onClicked: dialog.controller.confirmPrintThisOnly()
            }
        }
    }
}
