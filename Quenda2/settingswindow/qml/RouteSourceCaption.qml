import QtQuick
import QtQuick.Layouts
import Quenda.UI

// Where a category table's route choices come from: the symbol, then the text, wrapping in the
// footer's width. With no text (nothing read yet) it is hidden and takes no room.
Item {
    id: caption
    property string symbol
    property string text

    visible: text.length > 0
    Layout.fillWidth: true
    // Wraps in the footer's width instead of widening it.
    Layout.preferredWidth: 1
    implicitWidth: symbolText.implicitWidth + 4 + captionText.implicitWidth
    implicitHeight: Math.max(symbolText.implicitHeight, captionText.implicitHeight)

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: symbolText
        objectName: "routeSourceCaptionSymbol"
        visible: caption.symbol.length > 0
        // Level with the first line of the text.
        y: captionText.lineCount > 0 ? Math.max(0, (captionText.implicitHeight / captionText.lineCount - implicitHeight) / 2) : 0
        text: caption.symbol.length > 0 ? Theme.symbol(caption.symbol) : ""
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: Theme.captionFontSize
        color: Theme.textTertiary
        Accessible.ignored: true
    }
    Text {
        id: captionText
        objectName: "routeSourceCaptionText"
        x: symbolText.visible ? symbolText.implicitWidth + 4 : 0
        width: Math.max(0, caption.width - x)
        text: caption.text
        textFormat: Text.PlainText
        font: Theme.captionFont
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
        Accessible.ignored: true
    }
}
