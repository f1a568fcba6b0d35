import QtQuick
import Quenda.UI
import QtQuick.Templates as T

// The square icon button of the bars (back, home): a system symbol in a 16-point frame, in the
// platform's default button look, with a tooltip that falls back to the spoken name.
QuendaButton {
    id: control

    property string systemImage
    property string name
    // Undefined: the tooltip is the name.
    property var help: undefined
    readonly property string tooltipText: iconModel.tooltip

    BarIconButtonModel {
        id: iconModel
        systemImage: control.systemImage
        name: control.name
        help: control.help
    }

    buttonStyle: ButtonStyleModel.SystemBordered
    text: Theme.symbol(iconModel.systemImage)
    font.family: Theme.iconFontFamily
    font.pixelSize: iconModel.iconSize
    hoverEnabled: true

    Accessible.name: iconModel.accessibleName
    // The templates' attached tooltip makes the style's one on its first show, so the bar does not
    // load Quick Controls for a tooltip nobody has asked for yet.
    T.ToolTip.text: iconModel.tooltip
    T.ToolTip.visible: hovered
}
