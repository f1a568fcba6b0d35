import QtQuick
import VEditor

// One digit of the declarative readout: with `animates`, a new digit rises in from below while
// the previous one leaves through the top, on a spring; without, it changes in place.
Item {
    id: cell
    objectName: "rollingDigit"

    property int value: 0
    property bool animates: true
    property font font
    property color color: EditorStyle.primary
    readonly property int digit: TimecodeDigits.clampedDigit(value)
    // The digit shown before the last change, and the one shown now.
    property int previous: 0
    property int current: 0
    property real offset: 0
    property bool ready: false

    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight
    clip: animates

    Component.onCompleted: {
        current = digit
        ready = true
    }
    onDigitChanged: {
        previous = current
        current = digit
        if (!animates || !ready)
            return
        roll.stop()
        offset = height
        roll.start()
    }

    SpringAnimation {
        id: roll
        target: cell
        property: "offset"
        to: 0
        spring: EditorStyle.digitSpring
        damping: EditorStyle.digitDamping
        epsilon: 0.05
    }

    Text {
        id: shown
        objectName: "rollingDigitText"
        y: cell.offset
        text: String(cell.digit)
        textFormat: Text.PlainText
        font: cell.font
        color: cell.color
    }
    Text {
        visible: cell.animates && cell.offset > 0
        y: cell.offset - cell.height
        text: String(cell.previous)
        textFormat: Text.PlainText
        font: cell.font
        color: cell.color
    }
}
