import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// One collapsible section of the editor column: a full-width disclosure button (chevron and
// title) and the section's content, which takes no room, accepts no input and is hidden from
// accessibility while the section is closed. The chevron turns and the height springs, except
// with reduced motion. Tab reaches the disclosure button (a click does not take the focus),
// ringed; Space opens or closes the section (Return stays the sheet's save).
ColumnLayout {
    id: disclosure

    required property PrintEditorSheetModel editor
    // "mixSource", "range" or "audioFormat".
    required property string section
    property bool expanded: false
    property Item content: null
    readonly property bool reduceMotion: disclosure.UiEnvironment.reduceMotion

    spacing: 0

    T.Button {
        id: toggle
        objectName: disclosure.section + "Disclosure"
        Layout.fillWidth: true
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        // Space presses the focused control, not the list's Space command.
        Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Space
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        onClicked: disclosure.editor.toggleSection(disclosure.section)

        FocusRing {
            shown: toggle.visualFocus
            radius: 4
        }

        Accessible.role: Accessible.Button
        Accessible.name: disclosure.editor.sectionTitle(disclosure.section)
        Accessible.description: disclosure.editor.sectionAccessibilityValue(disclosure.expanded)
        ToolTip.visible: hovered
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: disclosure.editor.sectionHelp(disclosure.section, disclosure.expanded)

        background: Item {}
        contentItem: RowLayout {
            spacing: 6

            Text {
                objectName: "chevron"
                text: Theme.symbol("chevron.right")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.caption2FontSize + 2
                color: Theme.textSecondary
                rotation: disclosure.expanded ? 90 : 0
                Accessible.ignored: true
                Behavior on rotation {
                    enabled: !disclosure.reduceMotion
                    SpringAnimation {
                        spring: Theme.quickSpring.spring
                        damping: Theme.quickSpring.damping
                        mass: Theme.quickSpring.mass
                        epsilon: 0.25
                    }
                }
            }
            Text {
                objectName: "sectionTitle"
                text: disclosure.editor.sectionTitle(disclosure.section)
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyFontSize
                font.weight: Font.Normal
                color: Theme.textSecondary
                Accessible.ignored: true
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    Collapsible {
        id: body
        objectName: disclosure.section + "Content"
        Layout.fillWidth: true
        expanded: disclosure.expanded
        enabled: disclosure.expanded
        Accessible.ignored: !disclosure.expanded
        Behavior on implicitHeight {
            enabled: !disclosure.reduceMotion
            SpringAnimation {
                spring: Theme.quickSpring.spring
                damping: Theme.quickSpring.damping
                mass: Theme.quickSpring.mass
                epsilon: 0.25
            }
        }

        // The section's content, padded 10 at the top.
        content: Item {
            id: padded
            implicitWidth: disclosure.content ? disclosure.content.implicitWidth : 0
            implicitHeight: disclosure.content ? disclosure.content.implicitHeight + disclosure.editor.state.rowSpacing : 0
            visible: disclosure.expanded || body.height > 0

            Binding {
                target: disclosure.content
                when: disclosure.content !== null
                property: "parent"
                value: padded
            }
            Binding {
                target: disclosure.content
                when: disclosure.content !== null
                property: "y"
                value: disclosure.editor.state.rowSpacing
            }
            Binding {
                target: disclosure.content
                when: disclosure.content !== null
                property: "width"
                value: padded.width
            }
        }
    }
}
