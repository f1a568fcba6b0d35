import QtQuick
import Quenda.UI
import Quenda.Shell
import Quenda.Content
import Quenda.Onboarding

// The main content: the signed-in content (ContentView over `contentModel`), with the Pro Tools
// auto-launch prompt over it and the guided tour's layer over the content. Without a content model (the gallery, the root scene's tests) it
// shows who is signed in and a way to sign out. The main content shows no panel chrome.
Rectangle {
    id: content

    required property AuthenticationViewModel viewModel
    property QtObject contentModel: null

    objectName: "mainContent"
    color: Theme.windowBackground

    Loader {
        objectName: "contentViewLoader"
        anchors.fill: parent
        active: content.contentModel !== null
        sourceComponent: Component {
            ContentView {
                id: contentView
                viewModel: content.contentModel
                // The auto-launch question comes first; a notification popup follows it.
                holdsPopups: content.viewModel.autoLaunch.isAsking
                tourOverlay: Component {
                    OnboardingMainWindowLayer {
                        tour: contentView.viewModel.tour
                        attachesWindow: true
                    }
                }
                printEditorTourLayer: Component {
                    OnboardingPrintEditorLayer {
                        tour: contentView.viewModel.tour
                    }
                }
            }
        }
    }

    Column {
        visible: content.contentModel === null
        anchors.centerIn: parent
        spacing: 12

        Text {
            objectName: "mainContentName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: content.viewModel.userName
            textFormat: Text.PlainText
            font: Theme.headlineFont
            color: Theme.textPrimary
        }
        Text {
            objectName: "mainContentEmail"
            anchors.horizontalCenter: parent.horizontalCenter
            text: content.viewModel.userEmail
            textFormat: Text.PlainText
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

    EditorUndoPublisher {
        contentModel: content.contentModel
    }
}
