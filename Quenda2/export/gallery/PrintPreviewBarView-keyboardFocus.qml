import QtQuick
import Quenda.UI
import Quenda.Export

// The playing preview bar with its stop button reached by Tab: its focus ring.
Rectangle {
    implicitWidth: 720
    implicitHeight: 64
    color: Theme.windowBackground

    PrintsListPreview {
        id: preview
        scene: "previewPlaying"
    }
    PrintPreviewBarView {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        controller: preview.controller
        isSetSoloExport: true
    }

    // Once the transport is laid out.
    Timer {
        running: true
        interval: 0
        onTriggered: {
            const stop = named(bar, "previewStopButton")
            if (stop)
                stop.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    function named(item, name) {
        if (item.objectName === name && item.visible)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = named(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
}
