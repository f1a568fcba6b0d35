import QtQuick
import QtQuick.Layouts
import Quenda.UI

// A modal question or alert over the dashboard: title, message and one or two buttons. Escape
// or a click beside it is the cancel (or the only) button; Return is the default (confirm) button,
// unless Tab has moved the focus to the other one.
Rectangle {
    id: sheet

    property string title: ""
    property string message: ""
    property string confirmTitle: "OK"
    property string cancelTitle: ""

    signal confirmed()
    signal cancelled()

    color: Theme.withOpacity(Theme.windowBackground, 0.6)
    focus: visible
    Keys.onEscapePressed: sheet.cancelled()
    Keys.onReturnPressed: sheet.confirmed()
    Keys.onEnterPressed: sheet.confirmed()
    // Shown, it takes the keys from the screen below.
    onVisibleChanged: if (visible) forceActiveFocus()

    MouseArea {
        anchors.fill: parent
        onClicked: sheet.cancelled()
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 360
        height: column.implicitHeight + 2 * Theme.dialogPadding
        radius: Theme.dialogCornerRadius
        color: Theme.dialogBackground
        border.width: 1
        border.color: Theme.separator

        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.dialogPadding
            spacing: 10
            Text {
                objectName: "sheetTitle"
                Layout.fillWidth: true
                font: Theme.headlineFont
                color: Theme.textPrimary
                wrapMode: Text.WordWrap
                text: sheet.title
                textFormat: Text.PlainText
            }
            Text {
                objectName: "sheetMessage"
                Layout.fillWidth: true
                font: Theme.subheadlineFont
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
                text: sheet.message
                textFormat: Text.PlainText
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                QuendaCTAStyle {
                    objectName: "sheetCancel"
                    visible: sheet.cancelTitle.length > 0
                    isPrimary: false
                    isCompact: true
                    text: sheet.cancelTitle
                    onClicked: sheet.cancelled()
                }
                QuendaCTAStyle {
                    objectName: "sheetConfirm"
                    isPrimary: true
                    isCompact: true
                    text: sheet.confirmTitle
                    onClicked: sheet.confirmed()
                }
            }
        }
    }
}
