import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The global print shortcuts: a key cap per action that records the next key press.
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
                                font: Theme.bodyFont
                                color: Theme.textPrimary
                            }
                            Text {
                                text: row.modelData.explanation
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
                        Button {
                            id: keyCap
                            objectName: "keyCap_" + row.modelData.action
                            Accessible.name: row.modelData.accessibleName
                            implicitWidth: Math.max(84, contentItem.implicitWidth + 16)
                            focusPolicy: Qt.NoFocus
                            contentItem: Text {
                                text: row.modelData.keyText
                                font.family: Theme.monospacedBodyFont.family
                                font.pixelSize: Theme.calloutFontSize
                                color: Theme.textPrimary
                                horizontalAlignment: Text.AlignHCenter
                            }
                            background: Rectangle {
                                radius: 6
                                color: row.modelData.recording ? Qt.rgba(Theme.controlAccent.r, Theme.controlAccent.g, Theme.controlAccent.b, 0.18)
                                                                : Qt.rgba(1, 1, 1, 0.03)
                                border.width: row.modelData.recording || row.modelData.message.length > 0 ? 1.5 : 1
                                border.color: row.modelData.recording ? Theme.controlAccent
                                                                      : row.modelData.message.length > 0 ? Theme.systemRed
                                                                                                         : Qt.rgba(1, 1, 1, 0.12)
                            }
                            onClicked: pane.model.toggleGlobalRecording(row.modelData.action)
                        }
                    }
                    Text {
                        objectName: "shortcutMessage_" + row.modelData.action
                        visible: row.modelData.message.length > 0
                        text: row.modelData.message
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
                    text: "These work while Pro Tools is in front. They don't need Accessibility access."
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
    }
}
