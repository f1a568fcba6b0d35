import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// Start-up, the default folder, the debug logs and Restore All.
ScrollView {
    id: pane
    required property GeneralSettingsPaneModel model

    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: pane.availableWidth
        spacing: 18

        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 20
            header: "Startup"
            SettingsRow {
                title: "Launch Quenda at login"
                SettingsSwitch {
                    objectName: "launchAtLoginSwitch"
                    Accessible.name: "Launch Quenda at login"
                    checked: pane.model.launchAtLogin
                    onToggled: pane.model.launchAtLogin = checked
                }
            }
            SettingsRow {
                title: "Open Pro Tools when Quenda launches"
                SettingsSwitch {
                    objectName: "openProToolsSwitch"
                    Accessible.name: "Open Pro Tools when Quenda launches"
                    checked: pane.model.openProToolsAtLaunch
                    onToggled: pane.model.openProToolsAtLaunch = checked
                }
            }
        }

        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            header: "Files"
            SettingsRow {
                title: "Default folder"
                Text {
                    objectName: "defaultFolderText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pane.model.folderText
                    textFormat: Text.PlainText
                    font: Theme.bodyFont
                    color: pane.model.hasFolder ? Theme.textPrimary : Theme.textSecondary
                    ToolTip.visible: folderHover.hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: pane.model.folderTooltip
                    HoverHandler {
                        id: folderHover
                    }
                }
                Button {
                    text: "Choose…"
                    onClicked: folderDialog.open()
                }
                Button {
                    visible: pane.model.hasFolder
                    text: "Clear"
                    onClicked: pane.model.clearFolder()
                }
            }
            footer: SettingsFootnote {
                text: "Pre-filled for new imported sessions and for custom export folders."
            }
        }

        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            header: "Diagnostics"
            Button {
                objectName: "exportLogsButton"
                Layout.fillWidth: true
                text: "Export Debug Logs…"
                enabled: !pane.model.exportingLogs
                onClicked: logsDialog.open()
            }
            footer: [
                SettingsFootnote {
                    text: "A compact rotating log. Export it to one file when reporting a problem."
                },
                InlineWarningLabel {
                    objectName: "logExportFailure"
                    visible: pane.model.logExportFailure.length > 0
                    message: pane.model.logExportFailure
                }
            ]
        }

        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            header: "Reset"
            Button {
                objectName: "restoreAllButton"
                Layout.fillWidth: true
                text: "Restore All Settings…"
                palette.buttonText: Theme.destructive
                onClicked: restoreDialog.open()
            }
            footer: SettingsFootnote {
                text: "Restores every preference and category. Your account, onboarding progress and project files are kept."
            }
        }
    }

    SettingsFileDialog {
        id: folderDialog
        folderMode: true
        currentFolder: pane.model.folderDialogStart
        acceptLabel: "Choose"
        onChosen: location => pane.model.chooseFolder(location)
    }
    SettingsFileDialog {
        id: logsDialog
        objectName: "logsSaveDialog"
        saving: true
        acceptLabel: "Export"
        currentFolder: pane.model.logsDialogStart
        suggestedName: pane.model.proposedLogsArchiveName
        fileExtension: "zip"
        onChosen: location => pane.model.exportLogs(location)
    }
    SettingsConfirmation {
        id: restoreDialog
        objectName: "restoreAllConfirmation"
        title: "Restore all settings?"
        message: "Import and export settings, categories, templates, Visualizer options, shortcuts and startup preferences return to their defaults. Your account and onboarding progress are not changed."
        acceptText: "Restore All Settings"
        destructive: true
        onConfirmed: pane.model.restoreAllSettings()
    }
}
