import QtQuick
import Quenda.UI

// The back button leaving the flow for where the user was.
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
            exitBackAction: function() {}
        }
    }
}
