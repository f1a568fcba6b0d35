import QtQuick
import Quenda.UI
import Quenda.Shell

// The main content until the dashboard arrives: who is signed in and a way to sign out, with
// the Pro Tools auto-launch prompt over it. The main content shows no panel chrome.
Rectangle {
    id: content

    required property AuthenticationViewModel viewModel

    objectName: "mainContent"
    color: Theme.windowBackground

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            objectName: "mainContentName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: content.viewModel.userName
            font: Theme.headlineFont
            color: Theme.textPrimary
        }
        Text {
            objectName: "mainContentEmail"
            anchors.horizontalCenter: parent.horizontalCenter
            text: content.viewModel.userEmail
            font: Theme.subheadlineFont
            color: Theme.textSecondary
        }
        QuendaButton {
            objectName: "signOutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            buttonStyle: ButtonStyleModel.SystemBordered
            text: content.viewModel.signOutLabel
            onClicked: content.viewModel.signOut()
        }
    }

    ProToolsAutoLaunchPrompt {
        prompt: content.viewModel.autoLaunch
    }
}
