import QtQuick
import Quenda.UI

// The last page: the final action and the secondary button.
Rectangle {
    implicitWidth: 760
    implicitHeight: 150
    color: Theme.windowBackground

    BottomNavigationBarView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: BottomNavigationBarModel {
            maxPages: 3
            currentPage: 2
            statusText: "3 prints"
            finalActionLabel: "Add to Queue"
            secondaryActionLabel: "Run Now"
            secondaryAction: function() {}
        }
    }
}
