import QtQuick
import Quenda.UI
import Quenda.Processing

// The queue without jobs: the empty state, a disabled Start and the way home.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 640
    color: Theme.windowBackground
    // Drawn at rest: no entrance, no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "empty"
    }

    ProcessingView {
        id: view
        anchors.fill: parent
        queue: preview.queue
        animatesEntrance: false

    }
}
