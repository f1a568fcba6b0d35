import QtQuick
import Quenda.UI

// Tracks but no selection: no counter, Assign Bus disabled.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 720
    implicitHeight: bar.implicitHeight

    PanelTopBarPreview {
        id: preview
        trackCount: 3; routeNames: ["Bus 1"]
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
