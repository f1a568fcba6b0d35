import QtQuick
import Quenda.UI
import Quenda.Export

// The prints list with a preview playing: the bar with its envelope, playhead and clock.
Rectangle {
    implicitWidth: 1180
    implicitHeight: 620
    color: Theme.windowBackground
    // The panels at rest, as they stand once their fold has run.
    UiEnvironment.reduceMotion: true

    PrintsListPreview {
        id: preview
        scene: "previewPlaying"
    }
    PrintsListView {
        id: list
        anchors.fill: parent
        model: preview.model
        Component.onCompleted: preview.stagePreview(list.viewModel)
    }
}
