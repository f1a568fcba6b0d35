import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The explanation under a group of rows, with an optional confirmation line in green.
Column {
    id: note
    property string text
    property string confirmation

    Layout.fillWidth: true
    spacing: 2

    Text {
        width: note.width
        text: note.text
        font: Theme.captionFont
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
    }
    Row {
        visible: note.confirmation.length > 0
        spacing: 4
        Text {
            text: Theme.symbol("checkmark.circle.fill")
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.captionFontSize
            color: Theme.systemGreen
        }
        Text {
            objectName: "footnoteConfirmation"
            text: note.confirmation
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionFontSize
            font.weight: Font.DemiBold
            color: Theme.systemGreen
        }
    }
}
