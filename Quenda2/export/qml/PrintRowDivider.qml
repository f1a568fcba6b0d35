import QtQuick
import Quenda.UI
import Quenda.Export

// The thin upright line between the name, the settings cells and the mix source of a row.
Rectangle {
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    width: 1
    height: 16
    radius: 0.5
    color: Theme.withOpacity(Theme.textPrimary, 0.12)
}
