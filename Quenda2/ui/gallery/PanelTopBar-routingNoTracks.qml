import QtQuick
import Quenda.UI

// No tracks in the editor: Select All disabled.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 720
    implicitHeight: bar.implicitHeight

    PanelTopBarPreview {
        id: preview
        trackCount: 0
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
