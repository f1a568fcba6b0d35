import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The print's name: a field that keeps its own text, starting from the draft's name; every edit
// goes to the sheet's name buffer, and Return commits it into the draft.
TextField {
    id: field

    required property PrintEditorSheetModel editor

    objectName: "nameField"
    text: editor.initialName
    placeholderText: editor.namePlaceholder
    maximumLength: editor.maxNameLength
    // Typed or pasted text only: showing the draft's name at first is no edit.
    onTextEdited: editor.mirrorName(text)
    onAccepted: editor.submitName()

    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyFontSize
    color: Theme.textPrimary
    placeholderTextColor: Theme.textTertiary
    selectionColor: Theme.withOpacity(Theme.ember, 0.45)
    selectedTextColor: Theme.textPrimary
    selectByMouse: true
    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    Accessible.name: "Name"

    background: Rectangle {
        radius: Theme.textFieldCornerRadius
        color: Theme.textFieldBackground
        border.width: 1
        border.color: field.activeFocus ? Theme.focusRing : Theme.textFieldBorder
    }
}
