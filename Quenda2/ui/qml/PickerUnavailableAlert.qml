import QtQuick
import Quenda.UI
import QtQuick.Controls

// Says that the desktop's file or folder chooser cannot be shown, and why, instead of opening
// nothing. OK (Return) or Escape closes it; the picker that made it deletes it once closed.
Dialog {
    id: alert

    // What Qt said when the chooser's implementation failed to load.
    property string reason

    objectName: "pickerUnavailableAlert"
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: parent ? Math.min(420, parent.width - 2 * Theme.dialogPadding) : 420
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: qsTr("Can't Show the File Chooser")
    font: Theme.bodyFont
    padding: Theme.dialogPadding

    onOpened: okButton.forceActiveFocus()

    background: Rectangle {
        color: Theme.dialogBackground
        border.color: Theme.separator
        radius: Theme.dialogCornerRadius
    }

    header: Label {
        objectName: "pickerUnavailableTitle"
        text: alert.title
        textFormat: Text.PlainText
        font: Theme.headlineFont
        color: Theme.textPrimary
        horizontalAlignment: Text.AlignHCenter
        topPadding: Theme.dialogPadding
        leftPadding: Theme.dialogPadding
        rightPadding: Theme.dialogPadding
    }

    contentItem: Column {
        spacing: Theme.dialogPadding / 2

        Label {
            objectName: "pickerUnavailableMessage"
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("The desktop's file dialog could not be loaded, so nothing can be chosen here. Install Quenda's packages again (scripts/install-deps.sh), then try once more.")
            font: Theme.bodyFont
            color: Theme.textSecondary
        }
        TextEdit {
            objectName: "pickerUnavailableReason"
            width: parent.width
            wrapMode: Text.Wrap
            readOnly: true
            selectByMouse: true
            text: alert.reason
            font: Theme.captionFont
            color: Theme.textSecondary
        }
        QuendaButton {
            id: okButton
            objectName: "pickerUnavailableOKButton"
            anchors.right: parent.right
            buttonStyle: ButtonStyleModel.SystemBordered
            text: qsTr("OK")
            onClicked: alert.close()
        }
    }
}
