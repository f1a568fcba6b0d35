import QtQuick
import Quenda.UI

// A middle page with its own primary label and the previous-step button.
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
            statusText: "12 tracks"
            pageActionLabel: function(page) { return page === 1 ? "Review" : undefined }
        }
    }
}
