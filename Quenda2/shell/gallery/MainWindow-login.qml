import QtQuick
import Quenda.UI
import Quenda.Shell

// The main window's chrome at the login size (340 × 495 of content below the menu bar), with a
// stand-in for the root scene.
Item {
    id: fixture
    implicitWidth: 340
    implicitHeight: 495 + chrome.height

    QtObject {
        id: standInScene
        property int windowSizeClass: 0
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
                    text: "Sign-in screen"
                }
            }
        }
    }
}
