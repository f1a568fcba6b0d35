import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// Who is signed in, and Log Out.
ColumnLayout {
    id: pane
    required property AccountSettingsPaneModel model

    spacing: 18

    SettingsGroup {
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 20
        header: "Signed in"
        SettingsRow {
            visible: pane.model.signedIn && pane.model.name.length > 0
            title: "Name"
            Text {
                text: pane.model.name
                textFormat: Text.PlainText
                font: Theme.bodyFont
                color: Theme.textSecondary
            }
        }
        SettingsRow {
            visible: pane.model.signedIn
            title: "Email"
            Text {
                objectName: "accountEmail"
                text: pane.model.email
                textFormat: Text.PlainText
                font: Theme.bodyFont
                color: Theme.textSecondary
            }
        }
        Text {
            visible: !pane.model.signedIn
            text: "Not signed in."
            font: Theme.bodyFont
            color: Theme.textSecondary
            Layout.fillWidth: true
        }
    }

    SettingsGroup {
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Button {
            objectName: "logOutButton"
            Layout.fillWidth: true
            enabled: pane.model.canLogOut
            palette.buttonText: Theme.destructive
            contentItem: Row {
                spacing: 6
                BusyIndicator {
                    visible: pane.model.isSigningOut
                    running: visible
                    width: 14
                    height: 14
                }
                Text {
                    text: "Log Out"
                    font: Theme.bodyFont
                    color: Theme.destructive
                }
            }
            onClicked: pane.model.logOut()
        }
        Text {
            objectName: "logOutFailure"
            visible: pane.model.signOutFailed
            text: "Couldn't log out. Check your connection and try again."
            font: Theme.captionFont
            color: Theme.systemRed
            Layout.fillWidth: true
        }
        footer: SettingsFootnote {
            text: pane.model.footnote
        }
    }

    Item {
        Layout.fillHeight: true
    }
}
