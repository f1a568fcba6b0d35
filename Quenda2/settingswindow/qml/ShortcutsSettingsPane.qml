import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The global print shortcuts and the editor's keys by category: a key cap per entry that records
// the next key press.
ScrollView {
    id: pane
    required property ShortcutsSettingsPaneModel model

    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: pane.availableWidth
        spacing: 18

        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 20
            header: "Export Global Shortcuts"
            Repeater {
                model: pane.model.globalRows
                delegate: ColumnLayout {
                    id: row
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        ColumnLayout {
                            spacing: 1
                            Layout.fillWidth: true
                            Text {
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                font: Theme.bodyFont
                                color: Theme.textPrimary
                            }
                            Text {
                                text: row.modelData.explanation
                                textFormat: Text.PlainText
                                font: Theme.captionFont
                                color: Theme.textSecondary
                                wrapMode: Text.WordWrap
                                Layout.fillWidth: true
                            }
                        }
                        ToolButton {
                            visible: row.modelData.showsReset
                            text: Theme.symbol("arrow.uturn.backward")
                            font.family: Theme.iconFontFamily
                            ToolTip.visible: hovered
                            ToolTip.delay: Theme.toolTipDelay
                            ToolTip.text: "Reset to default"
                            onClicked: pane.model.resetGlobalShortcut(row.modelData.action)
                        }
                        ShortcutKeyCap {
                            objectName: "keyCap_" + row.modelData.action
                            Accessible.name: row.modelData.accessibleName
                            keyText: row.modelData.keyText
                            recording: row.modelData.recording
                            refused: row.modelData.message.length > 0
                            onClicked: pane.model.toggleGlobalRecording(row.modelData.action)
                        }
                    }
                    Text {
                        objectName: "shortcutMessage_" + row.modelData.action
                        visible: row.modelData.message.length > 0
                        text: row.modelData.message
                        textFormat: Text.PlainText
                        font: Theme.captionFont
                        color: row.modelData.messageIsCapture ? Theme.ember : Theme.systemRed
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
            }
            footer: RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Text {
                    objectName: "globalShortcutsFootnote"
                    text: pane.model.globalFootnote
                    textFormat: Text.PlainText
                    font: Theme.captionFont
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "restoreShortcutDefaults"
                    visible: pane.model.showsRestoreDefaults
                    text: "Restore Defaults"
                    onClicked: pane.model.restoreGlobalDefaults()
                }
            }
        }

        Repeater {
            model: pane.model.editorSections
            delegate: SettingsGroup {
                id: section
                required property var modelData
                required property int index
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: index === pane.model.editorSections.length - 1 ? 20 : 0
                header: section.modelData.header
                Repeater {
                    model: section.modelData.rows
                    delegate: RowLayout {
                        id: editorRow
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 12
                        Text {
                            text: editorRow.modelData.title
                            textFormat: Text.PlainText
                            font: Theme.bodyFont
                            color: Theme.textPrimary
                            Layout.fillWidth: true
                        }
                        ToolButton {
                            objectName: "resetEditorShortcut_" + editorRow.modelData.action
                            visible: editorRow.modelData.showsReset
                            text: Theme.symbol("arrow.uturn.backward")
                            font.family: Theme.iconFontFamily
                            ToolTip.visible: hovered
                            ToolTip.delay: Theme.toolTipDelay
                            ToolTip.text: "Reset to default"
                            onClicked: pane.model.resetEditorShortcut(editorRow.modelData.action)
                        }
                        ShortcutKeyCap {
                            objectName: "editorKeyCap_" + editorRow.modelData.action
                            Accessible.name: editorRow.modelData.title + ", " + editorRow.modelData.keyText
                            keyText: editorRow.modelData.keyText
                            recording: editorRow.modelData.recording
                            onClicked: pane.model.toggleEditorRecording(editorRow.modelData.action)
                        }
                    }
                }
            }
        }
    }
}
