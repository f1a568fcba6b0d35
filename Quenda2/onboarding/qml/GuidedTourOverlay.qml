import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The tour over a host's whole content: the veil with its hole around the step's control (clicks
// in the hole reach the control, the rest of the veil takes them), the demo pointer, the arrow
// towards an unseen Settings button and the step card beside the spotlight. Only the steps of its
// own host are drawn; nothing else takes input.
//     GuidedTourOverlay { anchors.fill: parent; context: tourContext; host: OnboardingAnchorsHost.Main }
Item {
    id: root

    property OnboardingTourContext context: null
    property int host: OnboardingAnchorsHost.Main
    property real topInset: 0
    property bool reduceMotion: false
    readonly property alias model: overlay
    readonly property color accent: Qt.rgba(1, 0.42, 0.239, 1)

    OnboardingAnchorsHost {
        id: anchorsHost
        host: root.host
        // The places are followed only while a step of this host is on screen.
        following: overlay.drawn
    }

    OnboardingTourOverlayModel {
        id: overlay
        context: root.context
        overlay: root
        anchors: anchorsHost
        host: root.host
        topInset: root.topInset
    }

    Item {
        id: layers
        objectName: "tourLayers"
        anchors.fill: parent
        visible: overlay.drawn
        opacity: overlay.drawn ? 1 : 0
        Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

        OnboardingSpotlightVeil {
            id: veil
            objectName: "tourVeil"
            anchors.fill: parent
            visible: overlay.veil !== OnboardingTourOverlayModel.None
            color: "black"
            opacity: overlay.veilOpacity
            cutouts: overlay.cutouts
        }
        // The veil takes the clicks outside its hole; those inside reach the controls below.
        MouseArea {
            objectName: "tourVeilCatcher"
            anchors.fill: parent
            enabled: veil.visible
            containmentMask: veil
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => { wheel.accepted = true }
        }

        OnboardingAppCursor {
            objectName: "tourCursor"
            anchors.fill: parent
            visible: overlay.drawn && overlay.hasHighlight
            highlight: overlay.highlight
            stepID: overlay.stepID
            gesture: overlay.gesture
            narrationClip: overlay.narrationClip
            reduceMotion: root.reduceMotion
        }

        Text {
            objectName: "tourSettingsArrow"
            visible: overlay.showsArrow
            x: overlay.arrowCenter.x - width / 2
            y: overlay.arrowCenter.y - height / 2
            text: "\u2197"
            font.pixelSize: 30
            font.bold: true
            color: root.accent
        }

        Loader {
            id: card
            objectName: "tourStepCardSlot"
            // The card has come to rest where the overlay places it.
            readonly property bool inPlace: Math.abs(x - (overlay.cardCenter.x - width / 2)) < 0.5
                                            && Math.abs(y - (overlay.cardCenter.y - height / 2)) < 0.5
            active: overlay.card !== null
            visible: overlay.showsCard
            width: overlay.cardWidth
            height: item ? item.implicitHeight : 0
            x: overlay.cardCenter.x - width / 2
            y: overlay.cardCenter.y - height / 2
            Behavior on x { enabled: !root.reduceMotion; SpringAnimation { spring: 4; damping: 0.86 } }
            Behavior on y { enabled: !root.reduceMotion; SpringAnimation { spring: 4; damping: 0.86 } }
            sourceComponent: OnboardingStepCard {
                objectName: "tourStepCard"
                model: overlay.card
                onMeasured: (w, h) => overlay.reportCardSize(w, h)
                // A click on the card never reaches the controls below it.
                MouseArea { z: -1; anchors.fill: parent }
            }
        }
    }
}
