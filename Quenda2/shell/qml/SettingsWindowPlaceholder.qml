import QtQuick
import Quenda.UI

// What the "Settings" window shows until the settings screen exists: its symbol and title.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 480
    implicitHeight: 320

    Column {
        anchors.centerIn: parent
        spacing: 8
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            font.family: Theme.iconFontFamily
            font.pixelSize: 32
            color: Theme.textSecondary
            text: Theme.symbol("gearshape")
        }
        Text {
            objectName: "settingsPlaceholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            font: Theme.headlineFont
            color: Theme.textPrimary
            text: "Settings"
        }
    }
}
