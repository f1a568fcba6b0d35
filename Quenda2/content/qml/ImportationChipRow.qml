import QtQuick
import Quenda.UI

// The editor page's row over the navigation bar (the zoom chip, and beside it what a drop left
// out). It rises from the bottom edge by its own height as it fades in, on the screen's spring,
// and sinks back as it fades out; with reduced motion it only cross-fades. The bottom stack keeps
// its slot only while the editor page shows, so the pages' insets change at once while the row
// leaves in place. The row that shows when the screen is built is there at once.
Item {
    id: row

    property bool shown: false
    property bool reduceMotion: false
    // How far below its place the row stands: its own height at the start of a move.
    property real drop: 0
    readonly property bool transitioning: fadeIn.running || rise.running || leaving.running
    property bool completed: false

    visible: shown || leaving.running
    // A row on its way out takes no more drags.
    enabled: shown
    transform: Translate { y: row.drop }

    function arrive() {
        leaving.stop()
        if (!row.visible || row.opacity === 0) {
            row.opacity = 0
            row.drop = row.reduceMotion ? 0 : row.height
        } else if (row.reduceMotion) {
            row.drop = 0
        }
        fadeIn.restart()
        if (row.drop !== 0)
            rise.restart()
    }
    function leave() {
        fadeIn.stop()
        rise.stop()
        leaving.restart()
    }
    onShownChanged: if (completed) shown ? arrive() : leave()
    Component.onCompleted: completed = true

    NumberAnimation {
        id: fadeIn
        target: row; property: "opacity"; to: 1
        duration: Theme.quickSpring.settlingDuration
        easing.type: Easing.OutCubic
    }
    SpringAnimation {
        id: rise
        target: row; property: "drop"; to: 0
        spring: Theme.quickSpring.spring; damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass
        epsilon: 0.25
    }
    ParallelAnimation {
        id: leaving
        NumberAnimation {
            target: row; property: "opacity"; to: 0
            duration: Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: row; property: "drop"
            to: row.reduceMotion ? 0 : row.height
            duration: Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
    }
}
