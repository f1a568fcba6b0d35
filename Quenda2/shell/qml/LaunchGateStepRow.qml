import QtQuick
import Quenda.UI

// One numbered step of a gate: the number on a tinted circle, then the step's text, wrapping.
Row {
    id: row

    property int number: 1
    property string text

    spacing: 10

    Rectangle {
        width: 20
        height: 20
        radius: 10
        color: Theme.withOpacity(Theme.textTertiary, 0.18)
        Text {
            anchors.centerIn: parent
            text: row.number
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.footnoteFontSize
            font.weight: Font.DemiBold
            color: Theme.textSecondary
        }
    }

    Text {
        objectName: "gateStepText" + row.number
        width: row.width - 20 - row.spacing
        topPadding: 1
        text: row.text
        textFormat: Text.PlainText
        font: Theme.subheadlineFont
        color: Theme.textPrimary
        wrapMode: Text.WordWrap
    }
}
