import QtQuick
import Quenda.UI
import Quenda.Export

// The prints list with a row's tracks panel open with its category groups.
Rectangle {
    implicitWidth: 1180
    implicitHeight: 620
    color: Theme.windowBackground
    // The panels at rest, as they stand once their fold has run.
    UiEnvironment.reduceMotion: true

    PrintsListPreview {
        id: preview
        scene: "tracksOpen"
    }
    PrintsListView {
        id: list
        anchors.fill: parent
        model: preview.model
        Component.onCompleted: preview.stagePreview(list.viewModel)
    }
}
