import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Shell

// The single "Settings" window; its size follows its content's.
ApplicationWindow {
    id: settingsWindow
    objectName: "preferences"
    title: "Settings"
    color: Theme.windowBackground
    width: placeholder.implicitWidth
    height: placeholder.implicitHeight
    minimumWidth: placeholder.implicitWidth
    maximumWidth: placeholder.implicitWidth
    minimumHeight: placeholder.implicitHeight
    maximumHeight: placeholder.implicitHeight

    SettingsWindowPlaceholder {
        id: placeholder
        anchors.fill: parent
    }
}
