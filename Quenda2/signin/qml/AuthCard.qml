import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The card of the account screens: its children stacked, centred, `spacing` apart and `padding`
// inside a rounded fill of the thick material. While `glowing`, the intelligence-style glow runs
// around its outline (a card with a `glow` look only; never with reduced motion).
Rectangle {
    id: card

    property real spacing: 5
    property real padding: 11
    property bool glowing: false
    property var glow: null
    // A field card inside a form card: the material over the material reads a shade lighter.
    property bool nested: false
    default property alias content: column.data

    radius: 12
    color: nested ? Theme.quaternaryFill : Theme.barMaterial
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.padding
        spacing: card.spacing
    }

    // The glowing outline, built only for a card that has one (`glow`: the look, as the screen's
    // model gives it).
    Loader {
        objectName: "glowLoader"
        anchors.fill: parent
        active: card.glow !== null
        sourceComponent: IntelligenceStrokeView {
            objectName: "glow"
            cornerRadius: card.radius
            lineWidths: card.glow.lineWidths
            blurs: card.glow.blurs
            updateInterval: card.glow.updateInterval
            animationDurations: card.glow.animationDurations
            fadeDuration: card.glow.fadeDuration
            shown: card.glowing
        }
    }
}
