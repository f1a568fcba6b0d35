import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.EditSession

// One field of the batch rename sheet: its caption over a bordered text field whose prompt shows
// while it is empty. A field with a focus value holds the sheet's focus while it has the keyboard
// and takes the keyboard when the sheet moves its focus there; the others clear it. Return
// renames.
ColumnLayout {
    id: root

    required property TrackBatchRenameSheetModel sheet
    property string caption
    property alias text: field.text
    property alias prompt: field.placeholderText
    property int focusValue: TrackBatchRenameSheetModel.NoField
    readonly property TextField input: field

    signal edited(string text)

    function takeFocusIfMine() {
        if (root.visible && root.focusValue !== TrackBatchRenameSheetModel.NoField
                && root.sheet.focusedField === root.focusValue)
            field.forceActiveFocus(Qt.OtherFocusReason)
    }

    spacing: 6

    Connections {
        target: root.sheet
        function onFocusedFieldChanged() { root.takeFocusIfMine() }
    }

    Text {
        text: root.caption
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionFontSize
        font.weight: Font.DemiBold
        color: Theme.textSecondary
    }

    TextField {
        id: field
        objectName: root.objectName + "Input"
        Layout.fillWidth: true
        onTextEdited: root.edited(text)
        // Taken here, so that the sheet does not see the same key again.
        Keys.onReturnPressed: root.sheet.commit()
        Keys.onEnterPressed: root.sheet.commit()
        onActiveFocusChanged: if (activeFocus) root.sheet.focusedField = root.focusValue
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
        Accessible.name: root.caption

        background: Rectangle {
            radius: Theme.textFieldCornerRadius
            color: Theme.textFieldBackground
            border.width: 1
            border.color: field.activeFocus ? Theme.focusRing : Theme.textFieldBorder
        }
    }
}
