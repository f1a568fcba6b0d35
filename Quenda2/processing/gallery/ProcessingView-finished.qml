import QtQuick
import Quenda.UI
import Quenda.Processing

// Finished jobs after a run: completed, completed with issues (with Retry routing), partially
// applied, failed with its message, and cancelled. Start is disabled, "Clear finished" enabled.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 640
    color: Theme.windowBackground
    // Drawn at rest: no entrance, no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "finished"
    }

    ProcessingView {
        id: view
        anchors.fill: parent
        queue: preview.queue
        animatesEntrance: false

    }
}
