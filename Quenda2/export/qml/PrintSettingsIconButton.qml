import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// A plain button showing one symbol, with its help as a tooltip and its accessibility label. Tab
// reaches it (a click does not take the focus), the focus ring shows while it has it, and Space
// or Return presses it.
T.Button {
    id: control

    property string symbolName
    property string help
    property color tint: Theme.textSecondary
    property real symbolSize: 16

    implicitWidth: glyph.implicitWidth + 4
    implicitHeight: glyph.implicitHeight + 4
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    // Space and Return press the focused control, not the list's Space command or the bar's Return.
    Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
    Accessible.name: help
    ToolTip.visible: hovered && help !== ""
    ToolTip.text: help
    ToolTip.delay: Theme.toolTipDelay

    contentItem: Text {
        id: glyph
        text: Theme.symbol(control.symbolName)
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: control.symbolSize
        color: control.tint
        opacity: control.pressed ? 0.6 : 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: null

    FocusRing {
        shown: control.visualFocus
        radius: 5
    }

    Keys.onReturnPressed: (event) => { if (control.enabled) control.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { if (control.enabled) control.clicked(); event.accepted = true }
}
