import QtQuick
import Quenda.UI

// The last page with its final action and secondary button disabled.
Rectangle {
    implicitWidth: 760
    implicitHeight: 150
    color: Theme.windowBackground

    BottomNavigationBarView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: BottomNavigationBarModel {
            maxPages: 2
            currentPage: 1
            finalActionLabel: "Export"
            isFinalActionDisabled: true
            secondaryActionLabel: "Run Now"
            isSecondaryDisabled: true
            secondaryAction: function() {}
        }
    }
}
