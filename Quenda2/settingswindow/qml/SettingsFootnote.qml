import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The explanation under a group of rows, with an optional confirmation line in green.
ColumnLayout {
    id: note
    property string text
    property string confirmation

    Layout.fillWidth: true
    spacing: 2

    Text {
        Layout.fillWidth: true
        text: note.text
        font: Theme.captionFont
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
    }
    RowLayout {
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
            Layout.fillWidth: true
            text: note.confirmation
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionFontSize
            font.weight: Font.DemiBold
            color: Theme.systemGreen
            wrapMode: Text.WordWrap
        }
    }
}
