import QtQuick
import Quenda.UI

// The card of the account screens, a form card: its children stacked, centred, `spacing` apart
// and `padding` inside the thick material. While `glowing`, the intelligence-style glow runs
// around its outline (a card with a `glow` look only; never with reduced motion).
CardFormView {
    id: card

    property bool glowing: false
    property var glow: null
    // A field card inside a form card: the material over the material reads a shade lighter.
    property bool nested: false

    material: nested ? Theme.quaternaryFill : Theme.barMaterial

    // The glowing outline, built only for a card that has one (`glow`: the look, as the screen's
    // model gives it).
    Loader {
        objectName: "glowLoader"
        parent: card
        anchors.fill: parent
        active: card.glow !== null
        sourceComponent: IntelligenceStrokeView {
            objectName: "glow"
            cornerRadius: card.cornerRadius
            lineWidths: card.glow.lineWidths
            blurs: card.glow.blurs
            updateInterval: card.glow.updateInterval
            animationDurations: card.glow.animationDurations
            fadeDuration: card.glow.fadeDuration
            shown: card.glowing
        }
    }
}
