import QtQuick
import QtQuick.Controls
import Quenda.UI

// A button in the shared secondary style whose label is a system symbol followed by its title.
SecondaryButtonStyleChoice {
    id: button

    property string symbol
    property string help

    hoverEnabled: true
    ToolTip.visible: hovered && help.length > 0
    ToolTip.text: help
    ToolTip.delay: Theme.toolTipDelay
    Accessible.name: text

    contentItem: Row {
        spacing: 5
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol(button.symbol)
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: button.font.pixelSize + 2
            color: label.color
        }
        Text {
            id: label
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: button.look.hasForeground ? button.look.foreground : button.inheritedForeground
        }
    }
}
