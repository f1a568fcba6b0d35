import QtQuick
import Quenda.UI
import Quenda.Export

// The prints list at a narrow width: only the compact columns.
Rectangle {
    implicitWidth: 560
    implicitHeight: 560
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
