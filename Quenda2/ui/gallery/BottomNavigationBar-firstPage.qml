import QtQuick
import Quenda.UI

// The first of three pages: the home button in the back slot, one pill full.
Rectangle {
    implicitWidth: 760
    implicitHeight: 150
    color: Theme.windowBackground

    HomeExit {
        id: exit
        isOffered: true
        needsConfirmation: true
        itemCount: 12
    }
    UiEnvironment.homeExit: exit

    BottomNavigationBarView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: BottomNavigationBarModel {
            maxPages: 3
            statusText: "12 tracks"
            finalActionLabel: "Import"
        }
    }
}
