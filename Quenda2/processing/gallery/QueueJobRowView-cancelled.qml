import QtQuick
import Quenda.UI
import Quenda.Processing

// A cancelled organise pass: "Cancelled" and nothing under the header.
Rectangle {
    implicitWidth: 760
    implicitHeight: 110
    color: Theme.windowBackground
    // Drawn at rest: no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "rowCancelled"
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
