import QtQuick
import Quenda.UI
import Quenda.Processing

// A completed organise pass whose only problem is a setting not applied: "Partially applied".
Rectangle {
    implicitWidth: 760
    implicitHeight: 136
    color: Theme.windowBackground
    // Drawn at rest: no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "rowPartiallyApplied"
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
