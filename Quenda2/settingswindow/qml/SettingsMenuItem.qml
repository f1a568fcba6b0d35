import QtQuick
import QtQuick.Controls
import Quenda.UI

// An entry of a SettingsMenu, drawn in the theme's colours: the style's entry reads the palette,
// whose text is dark on the dark ground.
MenuItem {
    id: item

    indicator: null
    arrow: null
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 24
        radius: 4
        color: item.highlighted && item.enabled ? Theme.withOpacity(Theme.controlAccent, 0.8) : "transparent"
    }
    contentItem: Text {
        objectName: "settingsMenuItemText"
        leftPadding: 4
        text: item.text
        textFormat: Text.PlainText
        font: Theme.bodyFont
        color: item.enabled ? Theme.textPrimary : Theme.textTertiary
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
