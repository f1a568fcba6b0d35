import QtQuick
import QtQuick.Controls.Basic as Basic
import Quenda.UI

// The short checking screen while the launch checks run: an indeterminate indicator with its label.
Item {
    id: checking

    property string text

    objectName: "checkingScreen"

    Column {
        anchors.centerIn: parent
        spacing: 8
        Basic.BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 24
            implicitHeight: 24
            padding: 0
            running: true
            palette.dark: Theme.textSecondary
        }
        Text {
            objectName: "checkingLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: checking.text
            font: Theme.bodyFont
            color: Theme.textSecondary
        }
    }
}
