import QtQuick
import Quenda.UI

// One block of a gate screen that rises into place when the screen appears: from transparent and
// 8 points lower to its place, with the entrance spring after its delay; with reduced motion it
// only fades in, over 0.25 s.
Item {
    id: block

    property bool revealed: false
    property int delay: 0
    property bool animated: true
    readonly property real hiddenOffset: UiEnvironment.reduceMotion ? 0 : 8
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: 0

    Item {
        id: holder
        width: block.width
        height: block.height
        transform: Translate { id: shift; y: block.hiddenOffset }
    }

    function reveal() {
        if (!animated) {
            opacity = 1
            shift.y = 0
        } else if (UiEnvironment.reduceMotion)
            plainEntrance.restart()
        else
            springEntrance.restart()
    }
    onRevealedChanged: if (revealed) reveal()
    Component.onCompleted: if (revealed) reveal()

    SequentialAnimation {
        id: springEntrance
        PauseAnimation { duration: block.delay }
        ParallelAnimation {
            SpringAnimation {
                target: block; property: "opacity"; to: 1
                spring: Theme.entranceSpring.spring; damping: Theme.entranceSpring.damping
                mass: Theme.entranceSpring.mass; epsilon: 0.005
            }
            SpringAnimation {
                target: shift; property: "y"; to: 0
                spring: Theme.entranceSpring.spring; damping: Theme.entranceSpring.damping
                mass: Theme.entranceSpring.mass; epsilon: 0.25
            }
        }
    }
    SequentialAnimation {
        id: plainEntrance
        PauseAnimation { duration: block.delay }
        ParallelAnimation {
            NumberAnimation { target: block; property: "opacity"; to: 1; duration: 250; easing.type: Easing.InOutQuad }
            NumberAnimation { target: shift; property: "y"; to: 0; duration: 250; easing.type: Easing.InOutQuad }
        }
    }
}
