import QtQuick
import QtQuick.Controls.Basic
import Quenda.UI

// One part of the spot position: a small text field whose every keystroke goes to the placement
// view model, which keeps the digits and sets the part. It shows the part's value padded, except
// while it has the focus, where the draft stays as typed.
TextField {
    id: field

    // The placement view model.
    required property QtObject rules
    // Which of the three parts this is.
    required property int part
    required property string label
    // The part's value as the model writes it, padded.
    required property string shownText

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

    Component.onCompleted: text = shownText
    onTextEdited: {
        const kept = field.rules.editSpotPart(field.part, field.text)
        if (kept !== field.text) {
            field.text = kept
        }
    }
    onShownTextChanged: if (!activeFocus) text = shownText
    onActiveFocusChanged: {
        if (!activeFocus) {
            text = shownText
        } else if (focusReason !== Qt.MouseFocusReason) {
            // Reached from the keyboard, the part's digits are typed over; a click places the
            // cursor instead.
            selectAll()
        }
    }
}
