import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// A borderless button showing one symbol of the icon font in the secondary colour, on the bare
// template, with the focus ring while Tab has it: a table row holds one, and the style's tool
// button cost three times as much to make. Space and Return press it, as any button.
T.AbstractButton {
    id: control

    // The symbol's name in the theme's table ("slider.horizontal.3").
    property string symbol

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 6
    hoverEnabled: true
    font.family: Theme.iconFontFamily
    text: Theme.symbol(symbol)

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.textSecondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    FocusRing {
        shown: control.visualFocus
        radius: 6
    }
}
