import QtQuick
import Quenda.UI
import Quenda.Processing

// The finished jobs with the first row's Show in Files button reached by Tab: its focus ring.
Rectangle {
    id: fixture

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

    function named(item, name) {
        if (item.objectName === name && item.visible)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = fixture.named(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Once the rows are laid out.
    Timer {
        running: true
        interval: 0
        onTriggered: {
            const button = fixture.named(view, "jobRevealButton")
            if (button)
                button.forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
