import QtQuick
import Quenda.UI
import Quenda.Processing

// A completed import whose bus assignments failed: "Completed with issues", Retry routing and its
// failed steps.
Rectangle {
    implicitWidth: 760
    implicitHeight: 220
    color: Theme.windowBackground
    // Drawn at rest: no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "rowCompletedWithIssues"
    }
    ProcessingViewModel {
        id: screen
        queue: preview.queue
    }

    Column {
        x: 30
        y: 30
        width: parent.width - 60
        Repeater {
            model: screen.jobs
            delegate: QueueJobRowView {
                width: parent.width
                viewModel: screen
            }
        }
    }

    // Once the row is in its window, where motion is reduced.
    Timer {
        running: true
        interval: 0
        onTriggered: screen.toggleExpanded(preview.jobID(0))
    }
}
