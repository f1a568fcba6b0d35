import QtQuick
import Quenda.UI
import Quenda.Export

// One page of the export screen: built while it is shown or still leaving. It fades in and out
// together with a move from its own side (the prints from the leading edge, the print settings
// from the trailing one), or only fades while the controller asks for fades. The page is built
// from `content`, which binds the model and the inset its content keeps clear for the bottom bar.
Item {
    id: slot

    required property ExportScreenController controller
    property bool shown: false
    property bool fromLeadingEdge: true
    property Component content: null
    readonly property alias page: loader.item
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
        loader.x = 0
        loader.opacity = 0
        if (slot.controller.subScreenTransitionFades) {
            fadeIn.restart()
        } else {
            loader.x = slot.offset
            fadeIn.restart()
            slideIn.restart()
        }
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
        duration: slot.controller.subScreenTransitionFades && slot.controller.reduceMotion
                  ? Theme.quickEaseOutDuration : Theme.quickSpring.settlingDuration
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
            duration: slot.controller.subScreenTransitionFades && slot.controller.reduceMotion
                      ? Theme.quickEaseOutDuration : Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: loader; property: "x"
            to: slot.controller.subScreenTransitionFades ? 0 : slot.offset
            duration: Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
    }
}
