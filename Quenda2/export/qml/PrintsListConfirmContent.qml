import QtQuick
import Quenda.UI
import Quenda.Export

// What the list's questions show: the title, the message, the destructive button (none when its
// title is empty) and the cancel button.
Column {
    id: content

    property string title
    property string message
    property string destructiveTitle
    property string cancelTitle: "Cancel"

    signal accepted()
    signal cancelled()

    // The cancel button takes the focus: it is the default, which Return presses from anywhere.
    function focusDefault() {
        cancelButton.forceActiveFocus(Qt.PopupFocusReason)
    }

    Keys.onReturnPressed: content.cancelled()
    Keys.onEnterPressed: content.cancelled()

    width: 276
    spacing: 10

    Text {
        objectName: "dialogTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: content.title
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyFontSize
        font.weight: Font.DemiBold
        color: Theme.textPrimary
    }
    Text {
        objectName: "dialogMessage"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        visible: text.length > 0
        text: content.message
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadlineFontSize
        color: Theme.textSecondary
    }
    Column {
        width: parent.width
        spacing: 6
        topPadding: 4

        QuendaButton {
            objectName: "dialogDestructiveButton"
            width: parent.width
            visible: content.destructiveTitle.length > 0
            text: content.destructiveTitle
            buttonStyle: ButtonStyleModel.Bordered
            inheritedForeground: Theme.destructive
            onClicked: content.accepted()
        }
        QuendaButton {
            id: cancelButton
            objectName: "dialogCancelButton"
            width: parent.width
            text: content.cancelTitle
            buttonStyle: ButtonStyleModel.Bordered
            inheritedForeground: Theme.textPrimary
            onClicked: content.cancelled()
        }
    }
}
