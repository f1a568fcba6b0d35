import QtQuick
import Quenda.UI

// The frame of a screen that is not built yet: its title, a line on what it holds, and the
// actions that reach the screens around it.
ScreenBackdrop {
    id: frame

    property string title
    property string detail
    default property alias actions: actionRow.data
    property alias body: bodyColumn.data

    Column {
        anchors.centerIn: parent
        spacing: 14

        Text {
            objectName: "screenTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: frame.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleFontSize
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: frame.detail
            textFormat: Text.PlainText
            visible: text.length > 0
            font: Theme.subheadlineFont
            color: Theme.textSecondary
        }
        Column {
            id: bodyColumn
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
        }
        Row {
            id: actionRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
        }
    }
}
