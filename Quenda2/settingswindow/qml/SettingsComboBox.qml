import QtQuick
import QtQuick.Controls
import Quenda.UI

// A pop-up choice in the settings' look: the chevrons drawn from the symbol font.
ComboBox {
    id: box

    implicitWidth: 180
    implicitHeight: 30
    font: Theme.bodyFont
    indicator: Text {
        x: box.width - width - 8
        anchors.verticalCenter: box.verticalCenter
        text: Theme.symbol("chevron.up.chevron.down")
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: 14
        color: Theme.textSecondary
    }
    background: Rectangle {
        radius: 6
        color: Theme.controlBackground
        border.color: Theme.separator
        FocusRing {
            shown: box.visualFocus
            radius: 8
        }
    }
}
