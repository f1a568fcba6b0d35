import QtQuick
import Quenda.UI

// A settings pane's toolbar with the add button shown.
Rectangle {
    color: Theme.barMaterial
    implicitWidth: toolbar.implicitWidth + 24
    implicitHeight: 44

    Row {
        id: toolbar
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        ToolbarIconButton { symbol: "gearshape"; title: "Settings" }
        GlassToolbarButtonItem {
            title: "Add Route"
            systemImage: "plus"
            help: "Add a route"
            isVisible: true
        }
        ToolbarIconButton { symbol: "trash"; title: "Delete" }
    }
}
