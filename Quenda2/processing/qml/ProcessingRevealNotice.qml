import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Processing

// The notice after a reveal that could not show a job's folder: why, the folder's path as text to
// select or copy, "Copy Path" and the default button OK. Open while the view model shows it;
// Return presses OK, Escape and a click outside dismiss it; Tab goes from Copy Path to OK.
Popup {
    id: notice

    required property ProcessingViewModel viewModel

    objectName: "revealNotice"
    parent: Overlay.overlay
    visible: notice.viewModel.showsRevealNotice
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: 360
    padding: Theme.dialogPadding

    onOpened: okButton.forceActiveFocus(Qt.PopupFocusReason)
    // Closed by Escape or a click outside while the notice still stands.
    onClosed: if (notice.viewModel.showsRevealNotice) notice.viewModel.dismissRevealNotice()

    background: Rectangle {
        radius: Theme.dialogCornerRadius
        color: Theme.dialogBackground
        border.width: 1
        border.color: Theme.separator
    }

    contentItem: Column {
        spacing: 10

        // Return or Enter anywhere in the notice but on a focused button presses the default one.
        Keys.onReturnPressed: notice.viewModel.dismissRevealNotice()
        Keys.onEnterPressed: notice.viewModel.dismissRevealNotice()

        Text {
            objectName: "revealNoticeTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: notice.viewModel.revealNoticeTitle
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyFontSize
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        Text {
            objectName: "revealNoticeMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: notice.viewModel.revealNoticeMessage
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineFontSize
            color: Theme.textSecondary
        }
        Rectangle {
            width: parent.width
            height: pathText.implicitHeight + 12
            radius: 6
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.separator

            TextEdit {
                id: pathText
                objectName: "revealNoticePath"
                anchors.fill: parent
                anchors.margins: 6
                readOnly: true
                selectByMouse: true
                activeFocusOnTab: false
                wrapMode: TextEdit.WrapAnywhere
                text: notice.viewModel.revealNoticePath
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineFontSize
                color: Theme.textPrimary
                selectionColor: Theme.focusRing
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            topPadding: 4

            QuendaButton {
                objectName: "revealNoticeCopy"
                text: notice.viewModel.revealNoticeCopyLabel
                buttonStyle: ButtonStyleModel.Bordered
                inheritedForeground: Theme.textPrimary
                onClicked: notice.viewModel.copyRevealPath()
            }
            QuendaButton {
                id: okButton
                objectName: "revealNoticeOK"
                text: notice.viewModel.revealNoticeDismissLabel
                buttonStyle: ButtonStyleModel.Bordered
                inheritedForeground: Theme.textPrimary
                onClicked: notice.viewModel.dismissRevealNotice()
            }
        }
    }
}
