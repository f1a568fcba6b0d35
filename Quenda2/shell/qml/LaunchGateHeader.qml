import QtQuick
import Quenda.UI

// A gate's header: the symbol on its tinted tile, the bold title and the explanation, both
// wrapping rather than truncated.
Column {
    id: header

    property string symbolName
    property string title
    property string explanation

    spacing: 12

    Rectangle {
        objectName: "gateIconTile"
        width: 25 + 2 * 11
        height: 25 + 2 * 11
        radius: 10
        color: Theme.withOpacity(Theme.textTertiary, 0.18)
        Text {
            anchors.centerIn: parent
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.title3FontSize
            color: Theme.textPrimary
            text: Theme.symbol(header.symbolName)
            textFormat: Text.PlainText
        }
    }

    Column {
        width: header.width
        spacing: 4
        Text {
            objectName: "gateTitle"
            width: parent.width
            text: header.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.largeTitleFontSize
            font.bold: true
            color: Theme.textPrimary
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "gateExplanation"
            width: parent.width
            text: header.explanation
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
        }
    }
}
