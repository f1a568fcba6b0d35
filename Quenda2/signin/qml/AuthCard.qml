import QtQuick
import Quenda.UI

// The card of the account screens, a form card: its children stacked, centred, `spacing` apart
// and `padding` inside the thick material. While `glowing`, the intelligence-style glow runs
// around its outline (a card with a `glow` look only; never with reduced motion). A card of
// fields is what the fields look like: a press on its padding or on a divider gives the keyboard
// to the field nearest to it, as a press on the field itself would.
CardFormView {
    id: card

    property bool glowing: false
    property var glow: null
    // A field card inside a form card: the material over the material reads a shade lighter.
    property bool nested: false

    material: nested ? Theme.quaternaryFill : Theme.barMaterial

    // The card's own text fields and the fields of its password rows, in their order; none for a
    // card of other things.
    function fields() {
        const found = [];
        for (let i = 0; i < card.content.length; ++i) {
            const child = card.content[i];
            const field = child.echoMode !== undefined ? child : child.field;
            if (field && field.visible && field.enabled)
                found.push(field);
        }
        return found;
    }
    function fieldNearest(y) {
        let nearest = null;
        let distance = Infinity;
        for (const field of card.fields()) {
            const centre = field.mapToItem(card, 0, field.height / 2).y;
            if (Math.abs(centre - y) < distance) {
                distance = Math.abs(centre - y);
                nearest = field;
            }
        }
        return nearest;
    }

    // Under the card's content: the fields and buttons take their own presses.
    MouseArea {
        objectName: "fieldCardArea"
        parent: card
        anchors.fill: parent
        z: -1
        onPressed: (mouse) => {
            const field = card.fieldNearest(mouse.y);
            if (field === null) {
                mouse.accepted = false;
                return;
            }
            field.forceActiveFocus(Qt.MouseFocusReason);
        }
    }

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
