import QtQuick
import Quenda.UI

// A card that cannot be clicked: the same feel, without the pointing hand.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: card.implicitWidth + 32
    implicitHeight: card.implicitHeight + 32

    PressableCardButtonStyle {
        id: card
        x: 16
        y: 16
        isEnabled: false
        label: Rectangle {
            implicitWidth: 240
            implicitHeight: 64
            radius: 10
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator

            Text {
                anchors.centerIn: parent
                text: "Recent session"
                font: Theme.bodyFont
                color: Theme.textPrimary
            }
        }
    }
}
