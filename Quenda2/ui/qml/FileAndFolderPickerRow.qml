import QtQuick
import Quenda.UI

// One row of the open panel: the item's symbol and name, highlighted while selected; rows that
// cannot be chosen (folders in a panel for files) are only dimmed names to go into.
Rectangle {
    id: row

    required property int index
    required property string fileName
    required property string symbol
    required property bool isSelected
    required property bool isChoosable
    required property bool isCurrent
    required property bool listFocused

    signal clicked(int modifiers)
    signal doubleClicked()

    objectName: "filePickerRow"
    implicitHeight: Theme.bodyFontSize + 14
    radius: 4
    color: isSelected ? (listFocused ? Theme.controlAccent : Theme.quaternaryFill) : "transparent"
    border.width: isCurrent && listFocused && !isSelected ? 1 : 0
    border.color: Theme.focusRing

    Row {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.bodyFontSize + 4
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.bodyFontSize + 2
            color: row.isSelected ? Theme.textPrimary : Theme.textSecondary
            text: Theme.symbol(row.symbol)
            textFormat: Text.PlainText
        }
        Text {
            objectName: "filePickerRowName"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x
            elide: Text.ElideMiddle
            font: Theme.bodyFont
            color: row.isChoosable || row.isSelected ? Theme.textPrimary : Theme.textSecondary
            text: row.fileName
            textFormat: Text.PlainText
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: (mouse) => row.clicked(mouse.modifiers)
        onDoubleClicked: row.doubleClicked()
    }
}
