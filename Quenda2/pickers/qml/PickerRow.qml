import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI

// One choice of a picker's list: the check mark (its space kept while unmarked), the text and an
// optional tag; the whole row takes the click. The list, not the row, is the Tab stop: the row is
// ringed while it is the line the list's arrow keys are on (`current`).
AbstractButton {
    id: row
    property string label
    property string tag
    property bool marked: false
    property bool secondary: false
    property bool current: false

    focusPolicy: Qt.NoFocus

    implicitHeight: rowLayout.implicitHeight + 12
    hoverEnabled: true
    Accessible.name: label
    Accessible.checked: marked

    background: Rectangle {
        color: row.hovered ? Theme.quaternaryFill : "transparent"
    }
    contentItem: Item {}
    FocusRing {
        objectName: "pickerRowRing"
        shown: row.current
        gap: -2
        radius: 4
    }
    RowLayout {
        id: rowLayout
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6
        Text {
            objectName: "pickerRowMark"
            text: Theme.symbol("checkmark")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.captionFontSize
            color: Theme.textPrimary
            opacity: row.marked ? 1 : 0
        }
        Text {
            Layout.fillWidth: true
            text: row.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.bodyFont
            color: row.secondary ? Theme.textSecondary : Theme.textPrimary
        }
        Text {
            visible: row.tag.length > 0
            text: row.tag
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption2FontSize
            color: Theme.textTertiary
        }
    }
}
