import QtQuick
import Quenda.UI

// The guided tour on screen: the queue button steps aside and the spacer leads.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 720
    implicitHeight: bar.implicitHeight

    PanelTopBarPreview {
        id: preview
        jobStatuses: ["queued"]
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
        onboardingOnScreen: true
    }
}
