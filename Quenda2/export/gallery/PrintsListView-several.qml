import QtQuick
import Quenda.UI
import Quenda.Export

// The prints list in the "several" scene of its preview data.
Rectangle {
    implicitWidth: 1180
    implicitHeight: 620
    color: Theme.windowBackground

    PrintsListPreview {
        id: preview
        scene: "several"
    }
    PrintsListView {
        anchors.fill: parent
        model: preview.model
    }
}
