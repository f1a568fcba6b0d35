import QtQuick
import Quenda.UI

// The short checking screen while the launch checks run: an indeterminate indicator with its label.
Item {
    id: checking

    property string text

    objectName: "checkingScreen"

    Column {
        anchors.centerIn: parent
        spacing: 8
        LaunchBusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: true
        }
        Text {
            objectName: "checkingLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: checking.text
            textFormat: Text.PlainText
            font: Theme.bodyFont
            color: Theme.textSecondary
        }
    }
}
