import QtQuick
import Quenda.UI
import Quenda.Processing

// The queue while it runs: the overall progress, a completed job, the running export opened on
// its steps with its progress, and two jobs waiting; Stop in the bar, no move arrows.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 640
    color: Theme.windowBackground
    // Drawn at rest: no entrance, no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "processing"
    }

    ProcessingView {
        id: view
        anchors.fill: parent
        queue: preview.queue
        animatesEntrance: false
    }

    // The running job's next progress update opens its steps.
    // Once the row is in its window, where motion is reduced.
    Timer {
        running: true
        interval: 0
        onTriggered: preview.advance()
    }
}
