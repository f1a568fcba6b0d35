import QtQuick
import Quenda.UI

// One screen of the root scene: loaded while it is shown or still fading out. It arrives from
// `insertScale` and transparent over `insertDuration` after `insertDelay`, and leaves by fading
// over `removeDuration`; a duration of 0 swaps it without animation. The screen shown when the
// scene starts is simply there.
Item {
    id: screen

    property bool shown: false
    property Component content: null
    property real insertScale: 1
    property int insertDuration: 0
    property int insertDelay: 0
    property int insertEasing: Easing.OutCubic
    property int removeDuration: 0
    property int removeEasing: Easing.OutCubic
    readonly property alias item: loader.item
    property bool completed: false

    visible: loader.active

    Loader {
        id: loader
        anchors.fill: parent
        active: screen.shown || removal.running
        sourceComponent: screen.content
    }

    function arrive() {
        removal.stop()
        if (insertDuration <= 0 && insertDelay <= 0) {
            loader.opacity = 1
            loader.scale = 1
            return
        }
        loader.opacity = 0
        loader.scale = insertScale
        insertion.restart()
    }
    function leave() {
        insertion.stop()
        if (removeDuration > 0)
            removal.restart()
    }
    onShownChanged: if (completed) shown ? arrive() : leave()
    Component.onCompleted: completed = true

    SequentialAnimation {
        id: insertion
        PauseAnimation { duration: screen.insertDelay }
        ParallelAnimation {
            NumberAnimation {
                target: loader; property: "opacity"; to: 1
                duration: screen.insertDuration; easing.type: screen.insertEasing
            }
            NumberAnimation {
                target: loader; property: "scale"; to: 1
                duration: screen.insertDuration; easing.type: screen.insertEasing
            }
        }
    }
    NumberAnimation {
        id: removal
        target: loader; property: "opacity"; to: 0
        duration: screen.removeDuration; easing.type: screen.removeEasing
    }
}
