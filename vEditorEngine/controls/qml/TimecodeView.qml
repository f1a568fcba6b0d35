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

    // One cell per digit position: a cell keeps its identity while its digit changes, and a new
    // leading digit (minutes 9 to 10) adds a cell at the end, so the first one rolls 9 to 1.
    function fit(cells, count) {
        while (cells.count < count)
            cells.append({slot: cells.count})
        while (cells.count > count)
            cells.remove(cells.count - 1)
    }
    function fitAll() {
        fit(leftCells, groups[0].length)
        fit(middleCells, groups[1].length)
        fit(rightCells, groups[2].length)
    }
    onGroupsChanged: fitAll()
    Component.onCompleted: fitAll()

    ListModel { id: leftCells }
    ListModel { id: middleCells }
    ListModel { id: rightCells }

    Repeater {
        model: leftCells
        delegate: RollingDigit { required property int index; value: view.groups[0][index] || 0; font: view.font; color: view.color }
    }
    Text { text: ":"; font: view.font; color: view.color }
    Repeater {
        model: middleCells
        delegate: RollingDigit { required property int index; value: view.groups[1][index] || 0; font: view.font; color: view.color }
    }
    Text { text: "."; font: view.font; color: view.color }
    Repeater {
        model: rightCells
        delegate: RollingDigit {
            required property int index
            value: view.groups[2][index] || 0
            animates: false
            font: view.font
            color: view.color
        }
    }
}
