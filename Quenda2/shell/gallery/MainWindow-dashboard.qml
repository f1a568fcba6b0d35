import QtQuick
import Quenda.UI
import Quenda.Shell

// The main window's chrome at the dashboard size (1250 × 726 of content below the menu bar),
// with a stand-in for the main content.
Item {
    id: fixture
    implicitWidth: 1250
    implicitHeight: 726 + chrome.height

    QtObject {
        id: standInScene
        property int windowSizeClass: 1
    }
    EditCommandsModel {
        id: commands
    }
    MainWindowMenuBar {
        id: chrome
        width: parent.width
        editCommands: commands
    }
    MainWindowContent {
        anchors.top: chrome.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        rootScene: standInScene
        scene: Component {
            Rectangle {
                property QtObject viewModel
                color: Theme.windowBackground
                Text {
                    anchors.centerIn: parent
                    font: Theme.bodyFont
                    color: Theme.textSecondary
                    text: "Main content"
                }
            }
        }
    }
}
