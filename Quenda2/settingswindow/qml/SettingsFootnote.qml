import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The explanation under a group of rows, with an optional confirmation line in green. A column, not
// a nested layout: its height follows its wrapped lines whenever its width changes, where a nested
// layout in a group shown as the pane opened kept no height and the next footnote was drawn over it.
Column {
    id: note
    property string text
    property string confirmation

    Layout.fillWidth: true
    spacing: 2

    Text {
        width: note.width
        text: note.text
        textFormat: Text.PlainText
        font: Theme.captionFont
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
    }
    Row {
        visible: note.confirmation.length > 0
        spacing: 4
        Text {
            id: checkmark
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol("checkmark.circle.fill")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.captionFontSize
            color: Theme.systemGreen
        }
        Text {
            objectName: "footnoteConfirmation"
            anchors.verticalCenter: parent.verticalCenter
            width: note.width - checkmark.width - 4
            text: note.confirmation
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionFontSize
            font.weight: Font.DemiBold
            color: Theme.systemGreen
            wrapMode: Text.WordWrap
        }
    }
}
