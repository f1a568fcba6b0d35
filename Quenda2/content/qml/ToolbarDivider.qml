import QtQuick
import Quenda.UI

// The thin upright line between groups of the toolbar.
Rectangle {
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    implicitWidth: 1
    implicitHeight: 18
    color: Theme.separator
}
