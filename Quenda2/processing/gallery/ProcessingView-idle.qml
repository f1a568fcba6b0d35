import QtQuick
import Quenda.UI
import Quenda.Processing

// Four queued jobs while the queue is idle, two of them selected, with the Back button of a
// queue opened from another screen: Start is enabled and the bar counts "4 queued".
Rectangle {
    implicitWidth: 1000
    implicitHeight: 640
    color: Theme.windowBackground
    // Drawn at rest: no entrance, no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "idle"
    }

    ProcessingView {
        id: view
        anchors.fill: parent
        queue: preview.queue
        animatesEntrance: false
        offersBack: true
    }

    Component.onCompleted: {
        view.viewModel.toggleSelection(preview.jobID(1))
        view.viewModel.toggleSelection(preview.jobID(2))
    }
}
