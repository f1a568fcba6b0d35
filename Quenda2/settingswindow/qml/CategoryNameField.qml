import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Fusion
import Quenda.UI

// A category's name in a settings table row, on the bare template: the field the other settings
// fields draw (a dark well, its outline, a shadow under its top edge, the accent outline while it
// has the focus), with the program's focus ring while Tab has brought it there. A table makes one
// in every row it shows, and the style's field, reading its colours through the palette, cost
// twice as much to make. Every keystroke goes to the host through textEdited; Return and Enter
// leave the text as typed (nothing is committed apart from the keystrokes) and Escape is left to
// the window.
T.TextField {
    id: control

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    padding: 4
    selectByMouse: true
    color: Theme.textPrimary
    selectionColor: Theme.controlAccent
    selectedTextColor: Theme.textPrimary
    placeholderTextColor: Theme.textTertiary
    verticalAlignment: TextInput.AlignVCenter

    readonly property bool tabbedInto: activeFocus
                                       && (focusReason === Qt.TabFocusReason || focusReason === Qt.BacktabFocusReason)

    Text {
        id: placeholder
        objectName: "namePlaceholder"
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        visible: control.placeholderText.length > 0 && !control.length && !control.preeditText
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        elide: Text.ElideRight
        renderType: control.renderType
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 24
        radius: 2
        color: Theme.textFieldBackground
        // The style's outline: the window's colour darkened by 40 %; the accent's only while
        // focused, so that a field at rest reads no palette.
        border.color: control.activeFocus ? Fusion.highlightedOutline(control.palette)
                                          : Qt.darker(Theme.windowBackground, 1.4)

        // The focused field's inner glow, made only while it has the focus.
        Loader {
            x: 1
            y: 1
            width: parent.width - 2
            height: parent.height - 2
            active: control.activeFocus
            sourceComponent: Rectangle {
                readonly property color outline: Fusion.highlightedOutline(control.palette)
                color: "transparent"
                border.color: Qt.rgba(outline.r, outline.g, outline.b, 40 / 255)
                radius: 1.7
            }
        }

        Rectangle {
            x: 2
            y: 1
            width: parent.width - 4
            height: 1
            color: Fusion.topShadow
        }

        FocusRing {
            shown: control.tabbedInto
            radius: 4
        }
    }
}
