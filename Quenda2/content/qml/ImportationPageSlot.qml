import QtQuick
import Quenda.UI
import Quenda.Content

// One page of the organise or import screen: built while it is shown or still leaving. It fades
// in and out together with a move from its own side (the editor from the leading edge, the session
// settings from the trailing one) on the screen's spring, or only cross-fades while the model asks
// for fades. The page that shows when the screen is built is there at once.
Item {
    id: slot

    required property ContentViewModel viewModel
    property bool shown: false
    property bool fromLeadingEdge: true
    property Component content: null
    readonly property bool active: loader.active
    readonly property alias page: loader.item
    readonly property bool transitioning: fadeIn.running || slideIn.running || leaving.running
    property bool completed: false

    visible: loader.active

    Loader {
        id: loader
        objectName: "pageLoader"
        width: slot.width
        height: slot.height
        active: slot.shown || leaving.running
        sourceComponent: slot.content
    }

    readonly property real offset: fromLeadingEdge ? -slot.width : slot.width

    function arrive() {
        leaving.stop()
        loader.opacity = 0
        loader.x = slot.viewModel.screenTransitionFades ? 0 : slot.offset
        fadeIn.restart()
        if (loader.x !== 0)
            slideIn.restart()
    }
    function leave() {
        fadeIn.stop()
        slideIn.stop()
        leaving.restart()
    }
    onShownChanged: if (completed) shown ? arrive() : leave()
    Component.onCompleted: completed = true

    NumberAnimation {
        id: fadeIn
        target: loader; property: "opacity"; to: 1
        duration: Theme.quickSpring.settlingDuration
        easing.type: Easing.OutCubic
    }
    SpringAnimation {
        id: slideIn
        target: loader; property: "x"; to: 0
        spring: Theme.quickSpring.spring; damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass
        epsilon: 0.25
    }
    ParallelAnimation {
        id: leaving
        NumberAnimation {
            target: loader; property: "opacity"; to: 0
            duration: Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: loader; property: "x"
            to: slot.viewModel.screenTransitionFades ? 0 : slot.offset
            duration: Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
    }
}
