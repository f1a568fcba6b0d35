import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI

// The search row at the top of a picker's list: the magnifying glass, the field and, while
// something is typed, the button that empties it.
RowLayout {
    id: row
    property alias text: field.text
    property alias placeholder: field.placeholderText
    readonly property alias field: field

    spacing: 6
    Layout.fillWidth: true
    Layout.leftMargin: 10
    Layout.rightMargin: 10
    Layout.topMargin: 8
    Layout.bottomMargin: 8

    Text {
        text: Theme.symbol("magnifyingglass")
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: Theme.captionFontSize
        color: Theme.textSecondary
    }
    TextField {
        id: field
        objectName: "pickerSearchField"
        Layout.fillWidth: true
        font: Theme.bodyFont
        color: Theme.textPrimary
        placeholderTextColor: Theme.textTertiary
        background: null
        selectByMouse: true
    }
    ToolButton {
        id: clear
        objectName: "pickerSearchClear"
        visible: field.text.length > 0
        text: Theme.symbol("xmark.circle.fill")
        font.family: Theme.iconFontFamily
        palette.buttonText: Theme.textSecondary
        Accessible.name: "Clear search"
        // The button goes with the text: the keyboard's focus goes on in the field.
        onClicked: {
            const hadFocus = clear.activeFocus
            field.text = ""
            if (hadFocus)
                field.forceActiveFocus(Qt.TabFocusReason)
        }
        background: null
        focusPolicy: Qt.TabFocus
        Keys.onReturnPressed: (event) => { clear.clicked(); event.accepted = true }
        Keys.onEnterPressed: (event) => { clear.clicked(); event.accepted = true }

        FocusRing {
            shown: clear.visualFocus
            radius: height / 2
        }
    }
}
