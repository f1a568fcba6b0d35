import QtQuick
import Quenda.UI
import Quenda.Export

// The prints list with the notice of a restore that could not reach Pro Tools.
Rectangle {
    implicitWidth: 1180
    implicitHeight: 620
    color: Theme.windowBackground

    PrintsListPreview {
        id: preview
        scene: "pendingRestore"
    }
    PrintsListView {
        id: list
        anchors.fill: parent
        model: preview.model
        Component.onCompleted: preview.stagePreview(list.viewModel)
    }
}
