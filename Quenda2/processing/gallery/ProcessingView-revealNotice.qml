import QtQuick
import Quenda.UI
import Quenda.Processing

// A finished export's folder that could not be shown: the notice with its path to copy.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 640
    color: Theme.windowBackground
    // Drawn at rest: no entrance, no springs.
    UiEnvironment.reduceMotion: true

    ProcessingPreview {
        id: preview
        scene: "revealNotice"
    }

    ProcessingView {
        id: view
        anchors.fill: parent
        queue: preview.queue
        animatesEntrance: false
    }

    // Once the screen is in its window (the notice opens in the window's overlay).
    Timer {
        running: true
        interval: 0
        onTriggered: view.viewModel.reveal(preview.jobID(0))
    }
}
