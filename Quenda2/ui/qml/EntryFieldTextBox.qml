import QtQuick
import Quenda.UI
import QtQuick.Controls.Basic

// One text field of the entry fields, in the rounded-border look: a cell or the raw field.
TextField {
    id: box

    // The spoken label, and the tooltip while `showsHint` holds.
    property string hint
    property bool showsHint: true

    font: Theme.monospacedBodyFont
    color: Theme.textPrimary
    placeholderTextColor: Theme.textTertiary
    selectionColor: Theme.withOpacity(Theme.ember, 0.45)
    selectedTextColor: Theme.textPrimary
    leftPadding: 4
    rightPadding: 4
    topPadding: 3
    bottomPadding: 3
    selectByMouse: true

    Accessible.name: box.hint
    ToolTip.text: box.hint
    ToolTip.visible: box.showsHint && box.hovered && box.hint.length > 0
    ToolTip.delay: Theme.toolTipDelay

    background: Rectangle {
        radius: Theme.textFieldCornerRadius
        color: Theme.textFieldBackground
        border.width: 1
        border.color: box.activeFocus ? Theme.focusRing : Theme.textFieldBorder
    }
}
