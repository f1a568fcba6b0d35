import QtQuick
import Quenda.UI
import Quenda.Processing

// The queue paused before an import whose files can no longer be read: the files question over it.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 640
    color: Theme.windowBackground
    // Drawn at rest: no entrance, no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "unreadableFiles"
    }

    ProcessingView {
        id: view
        anchors.fill: parent
        queue: preview.queue
        animatesEntrance: false

    }
}
