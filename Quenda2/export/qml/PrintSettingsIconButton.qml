import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// A plain button showing one symbol, with its help as a tooltip and its accessibility label.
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
    focusPolicy: Qt.NoFocus
    Accessible.name: help
    ToolTip.visible: hovered && help !== ""
    ToolTip.text: help
    ToolTip.delay: Theme.toolTipDelay

    contentItem: Text {
        id: glyph
        text: Theme.symbol(control.symbolName)
        font.family: Theme.iconFontFamily
        font.pixelSize: control.symbolSize
        color: control.tint
        opacity: control.pressed ? 0.6 : 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: null
}
