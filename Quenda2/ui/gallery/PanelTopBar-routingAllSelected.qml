import QtQuick
import Quenda.UI

// Every track selected: Deselect All.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 720
    implicitHeight: bar.implicitHeight

    PanelTopBarPreview {
        id: preview
        trackCount: 3; selectedCount: 3; routeNames: ["Bus 1"]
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
