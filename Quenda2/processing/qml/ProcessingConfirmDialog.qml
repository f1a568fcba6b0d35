import QtQuick
import QtQuick.Controls
import Quenda.UI

// A small modal question over the window, in the app's dialog look: a title, a message, the
// action button (drawn destructive when `destructive`) and the cancel button. It is open while
// `shown`. While `dismissible`, Escape and a click outside close it and report `dismissed`;
// otherwise only its two buttons answer it. It opens with the focus on its default button, which
// Return presses: the action, unless the action destroys something (then the cancel button). Tab
// goes between the two buttons in their order; Space presses the focused one.
Popup {
    id: dialog

    property bool shown: false
    property string title
    property string message
    property string actionTitle
    property string cancelTitle
    property bool destructive: false
    property bool dismissible: true
    property string actionObjectName: "dialogActionButton"
    property string cancelObjectName: "dialogCancelButton"

    readonly property bool actionIsDefault: !destructive

    signal accepted()
    signal cancelled()
    signal dismissed()

    parent: Overlay.overlay
    visible: shown
    modal: true
    focus: true
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    anchors.centerIn: parent
    width: 300
    padding: Theme.dialogPadding

    onOpened: (dialog.actionIsDefault ? actionButton : cancelButton).forceActiveFocus(Qt.PopupFocusReason)

    // Closing by any other way than the buttons, while the question still stands.
    onClosed: if (dialog.shown) dialog.dismissed()

    background: Rectangle {
        radius: Theme.dialogCornerRadius
        color: Theme.dialogBackground
        border.width: 1
        border.color: Theme.separator
    }

    contentItem: Column {
        width: 260
        spacing: 10

        // Return where no button has the focus presses the default one.
        Keys.onReturnPressed: dialog.actionIsDefault ? dialog.accepted() : dialog.cancelled()
        Keys.onEnterPressed: dialog.actionIsDefault ? dialog.accepted() : dialog.cancelled()

        Text {
            objectName: "dialogTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: dialog.title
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
            text: dialog.message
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
                id: actionButton
                objectName: dialog.actionObjectName
                width: parent.width
                text: dialog.actionTitle
                buttonStyle: ButtonStyleModel.Bordered
                inheritedForeground: dialog.destructive ? Theme.destructive : Theme.textPrimary
                onClicked: dialog.accepted()
            }
            QuendaButton {
                id: cancelButton
                objectName: dialog.cancelObjectName
                width: parent.width
                text: dialog.cancelTitle
                buttonStyle: ButtonStyleModel.Bordered
                inheritedForeground: Theme.textPrimary
                onClicked: dialog.cancelled()
            }
        }
    }
}
