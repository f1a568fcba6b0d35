import QtQuick
import QtQuick.Controls.Basic
import Quenda.UI

// One part of the spot position: a small text field that keeps only digits, sets the value held
// in its range on every keystroke, and shows the value padded once it loses the focus.
TextField {
    id: field

    // The placement view model: its draft rules.
    required property QtObject rules
    required property string label
    required property int low
    required property int high
    required property int digits
    required property int value
    signal valueEdited(int value)

    function formattedValue() {
        return String(field.value).padStart(field.digits, "0")
    }

    implicitWidth: 40
    horizontalAlignment: TextInput.AlignHCenter
    font: Theme.monospacedBodyFont
    color: Theme.textPrimary
    selectByMouse: true
    inputMethodHints: Qt.ImhDigitsOnly
    background: Rectangle {
        radius: Theme.textFieldCornerRadius
        color: Theme.textFieldBackground
        border.color: field.activeFocus ? Theme.focusRing : Theme.textFieldBorder
    }
    Accessible.name: field.label
    ToolTip.text: field.label
    ToolTip.visible: hovered
    ToolTip.delay: Theme.toolTipDelay

    Component.onCompleted: text = formattedValue()
    onTextEdited: {
        const cleaned = field.rules.cleanedDraft(text)
        if (cleaned !== text) {
            text = cleaned
        }
        const read = field.rules.draftValue(cleaned, field.low, field.high)
        if (read >= 0 && read !== field.value) {
            field.valueEdited(read)
        }
    }
    onValueChanged: if (!activeFocus) text = formattedValue()
    onActiveFocusChanged: if (!activeFocus) text = formattedValue()
}
