import QtQuick
import Quenda.UI

// A single page: the final label at once, no previous step.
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
            maxPages: 1
            showsPageIndicator: false
            statusText: "2 jobs queued"
            finalActionLabel: "Start Queue"
        }
    }
}
