import QtQuick
import Quenda.UI
import Quenda.Processing

// The stop of a running import asked about first: "Stop importing?" with Stop and Keep Running.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 640
    color: Theme.windowBackground
    // Drawn at rest: no entrance, no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "stopConfirmation"
    }

    ProcessingView {
        id: view
        anchors.fill: parent
        queue: preview.queue
        animatesEntrance: false
    }

    // Once the screen is in its window (the dialog opens in the window's overlay).
    Timer {
        running: true
        interval: 0
        onTriggered: view.viewModel.requestStop(preview.jobID(0))
    }
}
