import QtQuick
import Quenda.UI

// A selection while the routes are still being read: Assign Bus disabled.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 720
    implicitHeight: bar.implicitHeight

    PanelTopBarPreview {
        id: preview
        trackCount: 2; selectedCount: 1; discoveringRoutes: true
    }

    PanelTopBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        queue: preview.queue
        queueAction: function() {}
        exportSource: preview.exportSource
        importSource: preview.importSource
        engine: preview.engine
        showsRoutingActions: true
    }
}
