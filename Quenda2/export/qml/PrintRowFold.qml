import QtQuick
import Quenda.UI
import Quenda.Export

// A panel under a print row that unfolds and folds with the row spring (at once under reduced
// motion). A folded panel is not drawn: every row holds both of its panels, and their items,
// clipped to no height, would still be set up for drawing in each frame of the list.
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

    Binding {
        target: fold.content
        when: fold.content !== null
        property: "visible"
        value: fold.height > 0
    }
}
