import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Quenda.UI

// The result of a manual Pro Tools check, shown for a few seconds beside the refresh button.
RowLayout {
    id: label

    property string symbolName: ""
    property string text: ""

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // The templates' attached tooltip: the style's one is made on its first show.
    T.ToolTip.visible: watch.hovered
    T.ToolTip.text: text
    T.ToolTip.delay: Theme.toolTipDelay

    Text {
        font.family: Theme.iconFontFamily
        font.pixelSize: Theme.subheadlineFontSize + 2
        color: Theme.textSecondary
        text: label.symbolName.length > 0 ? Theme.symbol(label.symbolName) : ""
        textFormat: Text.PlainText
    }
    Text {
        objectName: "checkText"
        Layout.maximumWidth: 420
        font: Theme.subheadlineFont
        color: Theme.textSecondary
        elide: Text.ElideRight
        maximumLineCount: 1
        text: label.text
        textFormat: Text.PlainText
    }
    HoverHandler { id: watch }
}
