import QtQuick
import VEditor

// One clip as a rounded card in its category's ink. The clip's waveform draws into `waveformSlot`
// (the waveform overlay or shape canvas plugs in there); the card itself draws no waveform. What
// is declared inside a card lies on its face.
Item {
    id: card
    property string name
    property color ink: EditorStyle.accent
    property bool isSelected: false
    // Raised while a drag moves the clip: a shadow under the card.
    property bool lifted: false
    // Off where a renderer under the lanes draws the card's fill beneath its waveform.
    property bool drawsFill: true
    // With reduced motion the card is never raised: a shadow still fading goes at once.
    property bool reduceMotion: false
    // The opacity of the fill and the waveform (half where a renderer under the card draws them too).
    property real contentOpacity: 1
    // Whether the card fades in as it is built (as the lanes materialise it while the user scrolls).
    property bool materializes: false
    readonly property alias waveformSlot: slot
    readonly property real radius: 6
    default property alias content: face.data

    objectName: "clipCard"

    // Black at 0.28 six points below the lifted card; it springs in and out with the lift. The
    // spring writes only to the shadow, an item without properties of its own.
    Rectangle {
        id: shadow
        objectName: "clipLiftShadow"
        parent: card.parent
        visible: opacity > 0
        z: -1
        x: card.x
        y: card.y + 6
        width: card.width
        height: card.height
        radius: card.radius
        color: "black"
        opacity: 0
    }
    SpringAnimation {
        id: shadowSpring
        objectName: "clipShadowSpring"
        target: shadow
        property: "opacity"
        spring: EditorStyle.interactiveSpring
        damping: EditorStyle.interactiveDamping
        epsilon: 0.005
    }
    onReduceMotionChanged: {
        if (reduceMotion) {
            shadowSpring.stop()
            shadow.opacity = 0
        }
    }
    onLiftedChanged: {
        shadowSpring.stop()
        // Shown at once, so it is there from the lift's first frame, then faded in.
        shadow.opacity = lifted ? 0.01 : shadow.opacity
        shadowSpring.to = lifted ? 0.28 : 0
        shadowSpring.start()
    }

    MaterializeFade {
        objectName: "clipCardFade"
        anchors.fill: parent
        isEnabled: card.materializes

        Rectangle {
            id: face
            anchors.fill: parent
            radius: card.radius
            color: card.drawsFill
                   ? Qt.rgba(card.ink.r, card.ink.g, card.ink.b, EditorInk.cardTintOpacity * card.contentOpacity)
                   : "transparent"
            border.width: card.isSelected ? 2 : 1
            border.color: card.isSelected ? card.ink : Qt.rgba(card.ink.r, card.ink.g, card.ink.b, 0.6)
            clip: true

            Item {
                id: slot
                objectName: "waveformSlot"
                anchors.fill: parent
                anchors.margins: 2
                opacity: card.contentOpacity
            }

            Text {
                x: 6
                y: 3
                width: card.width - 12
                text: card.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: EditorStyle.primary
                font.family: EditorStyle.textFontFamily
                font.pixelSize: 10
            }
        }
    }
}
