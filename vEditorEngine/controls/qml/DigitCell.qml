import QtQuick
import VEditor

// One cell of a rolling readout: clipped, the new digit rising in from below while the previous
// one leaves through the top, moved by the readout's spring. Separators and digits that do not
// roll change in place.
Item {
    id: cell

    required property int digit
    required property int previousDigit
    // Grows by one for each roll; a digit changed in place leaves it as it is.
    required property real rollSerial
    required property bool isSeparator
    required property string cellText
    property font font
    property color color
    property real glyphWidth
    property real glyphHeight
    property real separatorWidth
    // 0 at rest; the glyph height as a roll begins.
    property real offset: 0
    // A new cell shows its digit at once; only later serials roll.
    property bool ready: false

    objectName: isSeparator ? "readoutSeparator" : "readoutDigit"
    width: isSeparator ? separatorWidth : glyphWidth
    height: glyphHeight
    clip: !isSeparator

    Component.onCompleted: ready = true
    onRollSerialChanged: {
        if (!ready)
            return
        roll.stop()
        offset = glyphHeight
        roll.start()
    }

    SpringAnimation {
        id: roll
        target: cell
        property: "offset"
        to: 0
        spring: EditorStyle.rollSpring
        damping: EditorStyle.rollDamping
        mass: EditorStyle.rollMass
        epsilon: 0.05
    }

    Text {
        objectName: "incomingDigit"
        y: cell.offset
        width: parent.width
        height: cell.glyphHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: cell.cellText
        textFormat: Text.PlainText
        font: cell.font
        color: cell.color
    }
    Text {
        objectName: "outgoingDigit"
        visible: cell.offset > 0
        y: cell.offset - cell.glyphHeight
        width: parent.width
        height: cell.glyphHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: String(cell.previousDigit)
        textFormat: Text.PlainText
        font: cell.font
        color: cell.color
    }
}
