import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI

// A plain, borderless button showing one system symbol, with its tool tip; the symbol's colour
// and size are the caller's. Tab reaches it (a click does not take the focus), the focus ring
// shows while it has it, and Space or Return presses it.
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
    focusPolicy: Qt.TabFocus
    background: null

    Accessible.role: Accessible.Button
    Accessible.name: help
    ToolTip.visible: hovered && help.length > 0
    ToolTip.text: help
    ToolTip.delay: Theme.toolTipDelay

    contentItem: Text {
        text: Theme.symbol(button.symbol)
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: button.symbolSize
        color: button.symbolColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    FocusRing {
        shown: button.visualFocus
        radius: 6
    }

    Keys.onReturnPressed: (event) => { if (button.enabled) button.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { if (button.enabled) button.clicked(); event.accepted = true }

    ClickableCursor {}
}
