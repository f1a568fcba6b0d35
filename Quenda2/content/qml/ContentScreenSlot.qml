import QtQuick
import Quenda.UI
import Quenda.Content

// One screen of the content: built while it is shown or still leaving, fresh each time it
// arrives. It comes in from the trailing edge and leaves towards it, or fades when the model asks
// for fades; the dashboard arrives without an effect and leaves by fading. A change the model
// makes at once swaps without animation.
Item {
    id: slot

    required property ContentViewModel viewModel
    required property int screen
    property Component content: null
    // Or the screen's file, loaded by address each time the screen arrives with the properties
    // `sourceProperties()` gives then, so that the content's first frame loads none of its types.
    property url source: ""
    property var sourceProperties: function() { return {} }
    readonly property bool shown: viewModel.currentScreen === screen
        || (screen === ContentScreen.Organize && viewModel.currentScreen === ContentScreen.Import)
    readonly property bool isDashboard: screen === ContentScreen.Dashboard
    readonly property alias item: loader.item
    property bool completed: false

    visible: loader.active

    Loader {
        id: loader
        width: slot.width
        height: slot.height
        active: slot.shown || leaving.running
        sourceComponent: slot.content
        onActiveChanged: slot.loadSource()
        Component.onCompleted: slot.loadSource()
    }

    function loadSource() {
        if (slot.source.toString().length === 0)
            return
        if (!loader.active)
            loader.source = ""
        else if (loader.item === null)
            loader.setSource(slot.source, slot.sourceProperties())
    }

    function arrive() {
        leaving.stop()
        loader.x = 0
        loader.opacity = 1
        if (!slot.viewModel.screenChangeAnimated || slot.isDashboard)
            return
        if (slot.viewModel.screenTransitionFades) {
            loader.opacity = 0
            fadeIn.restart()
        } else {
            loader.x = slot.width
            slideIn.restart()
        }
    }
    function leave() {
        fadeIn.stop()
        slideIn.stop()
        if (slot.viewModel.screenChangeAnimated)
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
            to: slot.isDashboard || slot.viewModel.screenTransitionFades ? 0 : slot.width
            duration: Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
    }
}
