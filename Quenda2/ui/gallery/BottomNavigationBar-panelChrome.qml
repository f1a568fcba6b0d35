import QtQuick
import Quenda.UI

// In the panel chrome: the home button leads, the panel button looks.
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

    UiEnvironment.usesPanelChrome: true

    BottomNavigationBarView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: BottomNavigationBarModel {
            maxPages: 2
            currentPage: 1
            finalActionLabel: "Commit"
            secondaryActionLabel: "Save Draft"
            secondaryAction: function() {}
        }
    }
}
