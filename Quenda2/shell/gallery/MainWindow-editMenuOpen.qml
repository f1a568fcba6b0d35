import QtQuick
import Quenda.UI
import Quenda.Shell

// The main window's menu bar with its Edit menu open under its title, as a click on "Edit" shows
// it, over a stand-in for the login window's content.
Item {
    id: fixture
    implicitWidth: 340
    implicitHeight: 160

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }
    EditCommandsModel {
        id: commands
    }
    MainWindowMenuBar {
        id: chrome
        width: parent.width
        editCommands: commands
    }
    // Once the bar has laid out its titles.
    Component.onCompleted: Qt.callLater(() => {
        const title = chrome.itemAt(1)
        chrome.menuAt(1).popup(title, 0, title.height)
    })
}
