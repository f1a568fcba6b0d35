import QtQuick
import Quenda.UI

// The entrance of one block of the sign-in screen: after `delay` ms it fades in and rises into
// place with the reveal spring, or, with reduced motion, only fades in over 0.25 s (ease in-out).
Item {
    id: entrance

    required property Item block
    required property Translate lift
    property int delay: 0
    property bool reduceMotion: false

    function start() {
        if (reduceMotion) {
            reduced.start();
        } else {
            springy.start();
        }
    }

    SequentialAnimation {
        id: springy
        PauseAnimation { duration: entrance.delay }
        ParallelAnimation {
            SpringAnimation {
                target: entrance.block
                property: "opacity"
                to: 1
                spring: Theme.entranceSpring.spring
                damping: Theme.entranceSpring.damping
                mass: Theme.entranceSpring.mass
                epsilon: 0.005
            }
            SpringAnimation {
                target: entrance.lift
                property: "y"
                to: 0
                spring: Theme.entranceSpring.spring
                damping: Theme.entranceSpring.damping
                mass: Theme.entranceSpring.mass
                epsilon: 0.25
            }
        }
    }
    SequentialAnimation {
        id: reduced
        PauseAnimation { duration: entrance.delay }
        NumberAnimation { target: entrance.block; property: "opacity"; to: 1; duration: 250; easing.type: Easing.InOutQuad }
    }
}
