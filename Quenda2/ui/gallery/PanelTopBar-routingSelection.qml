import QtQuick
import Quenda.UI

// The routing actions with two of four tracks selected: the counter, Select All, Assign Bus.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 720
    implicitHeight: bar.implicitHeight

    PanelTopBarPreview {
        id: preview
        trackCount: 4; selectedCount: 2; routeNames: ["Bus 10", "Bus 2", "Active. Drums Bus"]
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
