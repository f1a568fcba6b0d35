import QtQuick
import Quenda.UI
import Quenda.Processing

// A completed export whose output folder can be shown: the green check and the summary.
Rectangle {
    implicitWidth: 760
    implicitHeight: 136
    color: Theme.windowBackground
    // Drawn at rest: no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "rowCompleted"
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

}
