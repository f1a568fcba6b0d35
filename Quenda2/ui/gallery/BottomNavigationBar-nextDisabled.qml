import QtQuick
import Quenda.UI

// A page whose Next is held back by the host.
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
            currentPage: 1
            isPageActionDisabled: function(page) { return true }
        }
    }
}
