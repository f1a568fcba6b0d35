import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The yellow triangle of a row's mix-source warning, with the warning as its help text.
Text {
    id: icon

    property string warning

    font.family: Theme.iconFontFamily
    font.pixelSize: Theme.captionFontSize + 2
    color: Theme.systemYellow
    text: Theme.symbol("exclamationmark.triangle.fill")
    textFormat: Text.PlainText
    Accessible.name: "Warning. " + warning
    ToolTip.text: warning
    ToolTip.visible: iconHover.hovered
    ToolTip.delay: Theme.toolTipDelay
    HoverHandler { id: iconHover }
}
