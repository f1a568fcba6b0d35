import QtQuick
import Quenda.UI

// The glowing outline around a card, as the sign-in screen shows it while signing in.
Rectangle {
    implicitWidth: 340
    implicitHeight: 220
    color: Theme.windowBackground

    Rectangle {
        id: card
        anchors.fill: parent
        anchors.margins: 40
        radius: 20
        color: Theme.barMaterial
    }
    IntelligenceStrokeView {
        anchors.fill: card
        cornerRadius: card.radius
        lineWidths: [2, 4]
        blurs: [2, 8]
        updateInterval: 0.4
        animationDurations: [0.5, 0.6, 0.8, 1.0]
        shown: true
        fadeDuration: 0
    }
}
