import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI

// A plain, borderless button showing one system symbol, with its tool tip; the symbol's colour
// and size are the caller's. It never takes the keyboard focus.
T.AbstractButton {
    id: button

    property string symbol
    property color symbolColor: Theme.textSecondary
    property int symbolSize: Theme.title3FontSize
    property string help

    implicitWidth: 22
    implicitHeight: 22
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    background: null

    Accessible.role: Accessible.Button
    Accessible.name: help
    ToolTip.visible: hovered && help.length > 0
    ToolTip.text: help
    ToolTip.delay: Theme.toolTipDelay

    contentItem: Text {
        text: Theme.symbol(button.symbol)
        font.family: Theme.iconFontFamily
        font.pixelSize: button.symbolSize
        color: button.symbolColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    ClickableCursor {}
}
