import QtQuick
import VEditor

// One clip as a rounded card in its category's ink. The clip's waveform draws into `waveformSlot`
// (the waveform overlay or shape canvas plugs in there); the card itself draws no waveform.
Rectangle {
    id: card
    property string name
    property color ink: EditorStyle.accent
    property bool isSelected: false
    // Raised while a drag moves the clip: a shadow under the card.
    property bool lifted: false
    readonly property alias waveformSlot: slot

    objectName: "clipCard"
    radius: 6
    color: Qt.rgba(ink.r, ink.g, ink.b, 0.22)
    border.width: isSelected ? 2 : 1
    border.color: isSelected ? ink : Qt.rgba(ink.r, ink.g, ink.b, 0.6)
    clip: true

    Rectangle {
        objectName: "clipLiftShadow"
        parent: card.parent
        visible: card.lifted
        z: -1
        x: card.x
        y: card.y + 6
        width: card.width
        height: card.height
        radius: card.radius
        color: "black"
        opacity: 0.28
    }

    Item {
        id: slot
        objectName: "waveformSlot"
        anchors.fill: parent
        anchors.margins: 2
    }

    Text {
        x: 6
        y: 3
        width: card.width - 12
        text: card.name
        elide: Text.ElideRight
        color: EditorStyle.primary
        font.family: EditorStyle.textFontFamily
        font.pixelSize: 10
    }
}
