import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// Restarting the guided tour.
ColumnLayout {
    id: pane
    required property SettingsWindowModel window

    spacing: 18

    SettingsGroup {
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 20
        SettingsRow {
            title: "Restart onboarding"
            Button {
                objectName: "restartOnboardingButton"
                Accessible.name: "Restart onboarding"
                text: "Restart…"
                contentItem: Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Theme.symbol("arrow.counterclockwise")
                        textFormat: Text.PlainText
                        font.family: Theme.iconFontFamily
                        font.pixelSize: Theme.bodyFontSize
                        color: Theme.textPrimary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Restart…"
                        font: Theme.bodyFont
                        color: Theme.textPrimary
                    }
                }
                onClicked: pane.window.restartOnboarding()
            }
        }
        footer: SettingsFootnote {
            text: "Clears walkthrough progress and returns to the Welcome screen. Your projects and app settings are not changed."
        }
    }

    Item {
        Layout.fillHeight: true
    }
}
