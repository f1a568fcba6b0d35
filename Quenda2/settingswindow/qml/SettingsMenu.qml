import QtQuick
import QtQuick.Controls
import Quenda.UI

// A menu in the settings' look: an opaque ground, so the rows under it do not show through (the
// style's ground reads the window's palette, which is see-through here). Its entries are
// SettingsMenuItem.
Menu {
    padding: 4
    background: Rectangle {
        objectName: "settingsMenuGround"
        implicitWidth: 200
        radius: 6
        color: Theme.controlBackground
        border.color: Theme.separator
    }
}
