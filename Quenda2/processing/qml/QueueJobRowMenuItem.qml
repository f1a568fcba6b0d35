import QtQuick
import QtQuick.Controls
import Quenda.UI

// One item of a job row's menu: its symbol and title, red when destructive. An item that is not
// shown takes no room.
MenuItem {
    id: item

    property string symbol
    property bool destructive: false

    height: visible ? implicitHeight : 0
    indicator: null
    arrow: null
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 24
        radius: 4
        color: item.highlighted ? Theme.withOpacity(Theme.controlAccent, 0.8) : "transparent"
    }
    contentItem: Row {
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol(item.symbol)
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.bodyFontSize
            color: item.destructive && !item.highlighted ? Theme.destructive : Theme.textPrimary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textFormat: Text.PlainText
            font: Theme.bodyFont
            color: item.destructive && !item.highlighted ? Theme.destructive : Theme.textPrimary
        }
    }
}
