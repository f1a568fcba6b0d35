import QtQuick
import Quenda.UI

// The layout shared by the timecode and the bars-and-beats fields: the caption, then either the
// row of cells with their separators or, while the text does not read, the raw field. Every
// rule (what a cell shows, what an edit writes, where focus goes) is the field model's.
Column {
    id: root

    required property EntryFieldModel fieldModel

    spacing: root.fieldModel.spacing

    Accessible.role: Accessible.Grouping
    Accessible.name: root.fieldModel.accessibleName

    Component.onCompleted: root.fieldModel.appear()

    Text {
        objectName: "caption"
        text: root.fieldModel.label
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font: Theme.subheadlineFont
    }

    Row {
        objectName: "cells"
        visible: !root.fieldModel.showsRawField
        spacing: 0

        Repeater {
            model: root.fieldModel.cellCount

            Row {
                id: slot

                required property int index
                // The one reach out of the delegate; everything below goes through it.
                readonly property EntryFieldModel field: root.fieldModel

                Text {
                    objectName: "separator" + slot.index
                    visible: slot.index > 0
                    width: slot.field.separatorWidth
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: slot.index > 0 ? slot.field.separators[slot.index - 1] : ""
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font: Theme.monospacedBodyFont
                    Accessible.ignored: true
                }

                EntryFieldTextBox {
                    id: cell
                    objectName: "cell" + slot.index
                    width: slot.field.cellWidths[slot.index]
                    horizontalAlignment: TextInput.AlignHCenter
                    text: slot.field.cells[slot.index]
                    hint: slot.field.cellAccessibleNames[slot.index]
                    // Focus moves by itself only where the model says so (two digits, a "|").
                    readonly property bool wanted: slot.field.focusedCell === slot.index
                    onWantedChanged: {
                        if (cell.wanted && !cell.activeFocus) {
                            cell.forceActiveFocus()
                        }
                    }

                    onTextEdited: slot.field.setCell(slot.index, cell.text)
                    // A Tab right after the focus jumped here stays here (the model decides).
                    Keys.onTabPressed: event => {
                        event.accepted = !(event.modifiers & Qt.ShiftModifier) && slot.field.absorbsTab(slot.index)
                    }
                    onActiveFocusChanged: {
                        if (cell.activeFocus) {
                            slot.field.focusedCell = slot.index
                            // Reached from the keyboard or by the jump, the cell's digits are
                            // typed over, as a text field's are when tabbed into; a click places
                            // the cursor instead.
                            if (cell.focusReason !== Qt.MouseFocusReason) {
                                cell.selectAll()
                            }
                        } else if (slot.field.focusedCell === slot.index) {
                            slot.field.focusedCell = -1
                        }
                    }
                }
            }
        }
    }

    EntryFieldTextBox {
        id: rawField
        objectName: "rawField"
        visible: root.fieldModel.showsRawField
        width: root.fieldModel.rawFieldMaximumWidth
        text: root.fieldModel.text
        placeholderText: root.fieldModel.rawFieldPlaceholder
        hint: root.fieldModel.accessibleName
        showsHint: false

        onTextEdited: root.fieldModel.text = rawField.text
        onActiveFocusChanged: root.fieldModel.rawFieldFocused = rawField.activeFocus
    }
}
