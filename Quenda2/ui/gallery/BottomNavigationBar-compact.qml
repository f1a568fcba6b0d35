import QtQuick
import Quenda.UI

// Too narrow for the pills: the compact row, the status on its tab.
Rectangle {
    implicitWidth: 300
    implicitHeight: 150
    color: Theme.windowBackground

    BottomNavigationBarView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: BottomNavigationBarModel {
            maxPages: 4
            currentPage: 1
            statusText: "12 tracks"
        }
    }
}
