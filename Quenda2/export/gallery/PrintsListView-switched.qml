import QtQuick
import Quenda.UI
import Quenda.Export

// The prints list in the "switched" scene of its preview data.
Rectangle {
    implicitWidth: 1180
    implicitHeight: 620
    color: Theme.windowBackground

    PrintsListPreview {
        id: preview
        scene: "switched"
    }
    PrintsListView {
        anchors.fill: parent
        model: preview.model
    }
}
