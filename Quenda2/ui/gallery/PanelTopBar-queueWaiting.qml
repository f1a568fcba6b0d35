import QtQuick
import Quenda.UI

// Three jobs waiting (one without a status yet): the waiting count, in the ember accent.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 720
    implicitHeight: bar.implicitHeight

    PanelTopBarPreview {
        id: preview
        jobStatuses: ["queued", "queued", "none", "completed"]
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
    }
}
