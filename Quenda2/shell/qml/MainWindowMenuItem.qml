import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// An item of the main window's menus: its title, on the accent while highlighted or pressed.
T.MenuItem {
    id: item

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 6
    font: Theme.bodyFont

    contentItem: Text {
        text: item.text
        textFormat: Text.PlainText
        font: item.font
        color: item.enabled ? Theme.textPrimary : Theme.textSecondary
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 20
        color: Theme.controlAccent
        visible: item.down || item.highlighted
    }
}
