import QtQuick
import VEditor

// The position as minutes, seconds and fraction in rolling digits made of views alone; the
// editor's own screens use the cell-based readout (TimecodeReadoutView).
Row {
    id: view

    property real time: 0
    property int format: 0
    property font font
    property color color: EditorStyle.primary
    readonly property var groups: TimecodeDigits.groups(time, format)

    // Counted models: a cell keeps its identity by its position while its digit changes.
    Repeater {
        model: view.groups[0].length
        delegate: RollingDigit { required property int index; value: view.groups[0][index] || 0; font: view.font; color: view.color }
    }
    Text { text: ":"; font: view.font; color: view.color }
    Repeater {
        model: view.groups[1].length
        delegate: RollingDigit { required property int index; value: view.groups[1][index] || 0; font: view.font; color: view.color }
    }
    Text { text: "."; font: view.font; color: view.color }
    Repeater {
        model: view.groups[2].length
        delegate: RollingDigit {
            required property int index
            value: view.groups[2][index] || 0
            animates: false
            font: view.font
            color: view.color
        }
    }
}
