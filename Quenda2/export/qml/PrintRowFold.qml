import QtQuick
import Quenda.UI
import Quenda.Export

// A panel under a print row that unfolds and folds with the row spring (at once under reduced
// motion).
Collapsible {
    id: fold

    property bool reduceMotion: false
    // Only unfolding and folding spring; the content changing its height does not.
    property bool folding: false

    onExpandedChanged: folding = !reduceMotion
    Behavior on implicitHeight {
        enabled: fold.folding
        SpringAnimation {
            spring: Theme.quickSpring.spring
            damping: Theme.quickSpring.damping
            mass: Theme.quickSpring.mass
            epsilon: 0.25
            onRunningChanged: if (!running) fold.folding = false
        }
    }
}
