import QtQuick
import Quenda.UI
import Quenda.ShortcutPrompt

// The prompt's content: the label, the name field, Cancel and OK. Return confirms and Escape
// cancels wherever the focus is.
Rectangle {
    id: root

    required property ShortcutNamePrompt prompt

    implicitWidth: 340
    implicitHeight: 116
    color: Theme.windowBackground

    Keys.onReturnPressed: root.prompt.confirm(nameField.text)
    Keys.onEnterPressed: root.prompt.confirm(nameField.text)
    Keys.onEscapePressed: root.prompt.cancel()

    Text {
        objectName: "promptLabel"
        x: 20; y: 20; width: 300; height: 18
        text: root.prompt.label
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font: Theme.bodyFont
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    EntryFieldTextBox {
        id: nameField
        objectName: "promptNameField"
        x: 20; y: 46; width: 300; height: 24
        font: Theme.bodyFont
        placeholderText: root.prompt.placeholder
        hint: root.prompt.placeholder
        focus: true
        onAccepted: root.prompt.confirm(nameField.text)
        Keys.onEscapePressed: root.prompt.cancel()
        Component.onCompleted: nameField.forceActiveFocus()
    }

    QuendaBorderedStyle {
        objectName: "promptCancelButton"
        x: 140; y: 76; width: 88; height: 28
        text: root.prompt.cancelTitle
        onClicked: root.prompt.cancel()
    }

    QuendaPrimaryStyle {
        objectName: "promptOKButton"
        x: 236; y: 76; width: 88; height: 28
        text: root.prompt.okTitle
        onClicked: root.prompt.confirm(nameField.text)
    }
}
