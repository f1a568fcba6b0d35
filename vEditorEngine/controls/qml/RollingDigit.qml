import QtQuick
import VEditor

// One digit of the declarative readout: with `animates`, a new digit rises in from below while
// the previous one leaves through the top, on a spring; without, it changes in place.
Item {
    id: cell

    property int value: 0
    property bool animates: true
    property font font
    property color color: EditorStyle.primary
    readonly property int digit: TimecodeDigits.clampedDigit(value)
    property int previous: digit
    property real offset: 0

    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight
    clip: animates

    onDigitChanged: {
        if (!animates)
            return
        roll.stop()
        offset = height
        roll.start()
    }

    NumberAnimation {
        id: roll
        target: cell
        property: "offset"
        to: 0
        duration: 450
        easing.type: Easing.OutBack
        easing.overshoot: 0.6
        onFinished: cell.previous = cell.digit
    }

    Text {
        id: shown
        objectName: "rollingDigitText"
        y: cell.offset
        text: String(cell.digit)
        font: cell.font
        color: cell.color
    }
    Text {
        visible: cell.animates && cell.offset > 0
        y: cell.offset - cell.height
        text: String(cell.previous)
        font: cell.font
        color: cell.color
    }
}
