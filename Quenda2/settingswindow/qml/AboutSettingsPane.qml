import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The application and its version.
ColumnLayout {
    id: pane
    required property SettingsWindowModel window

    spacing: 18

    SettingsGroup {
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 20
        SettingsRow {
            title: "Application"
            Text {
                text: "Quenda"
                font: Theme.bodyFont
                color: Theme.textSecondary
            }
        }
        SettingsRow {
            title: "Version"
            Text {
                objectName: "aboutVersion"
                text: pane.window.versionText
                textFormat: Text.PlainText
                font: Theme.bodyFont
                color: Theme.textSecondary
            }
        }
    }

    SettingsGroup {
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        visible: pane.window.hasUpdater
        header: "Updates"
        SettingsRow {
            title: "Automatically check for updates"
            SettingsSwitch {
                objectName: "automaticUpdatesSwitch"
                Accessible.name: "Automatically check for updates"
                checked: pane.window.automaticUpdateChecks
                onToggled: pane.window.automaticUpdateChecks = checked
            }
        }
        Button {
            objectName: "checkForUpdatesButton"
            Layout.fillWidth: true
            text: "Check for Updates…"
            onClicked: pane.window.checkForUpdates()
        }
    }

    SettingsGroup {
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        visible: manualLink.visible || websiteLink.visible
        header: "Links"
        Button {
            id: manualLink
            objectName: "manualLink"
            Layout.fillWidth: true
            visible: pane.window.manualAddress.toString().length > 0
            text: "Manual"
            onClicked: pane.window.openManual()
        }
        Button {
            id: websiteLink
            objectName: "websiteLink"
            Layout.fillWidth: true
            visible: pane.window.websiteAddress.toString().length > 0
            text: "Website"
            onClicked: pane.window.openWebsite()
        }
    }

    Item {
        Layout.fillHeight: true
    }
}
