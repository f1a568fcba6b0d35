import QtQuick
import Quenda.UI
import Quenda.Onboarding

// Stands in for a presenter clip whose file is missing: a row of breathing bars over its label.
Item {
    id: root

    property string label
    property alias bars: bars

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.16, 0.17, 0.21, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.09, 0.10, 0.13, 1) }
        }
    }

    PresenterPlaceholderBars {
        id: bars
        running: root.visible
    }

    Column {
        anchors.centerIn: parent
        spacing: 6

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            height: 32
            spacing: 3.5
            Repeater {
                model: bars.heights
                Rectangle {
                    required property real modelData
                    anchors.verticalCenter: parent.verticalCenter
                    width: 3.5
                    height: modelData
                    radius: width / 2
                    color: Theme.ember
                    opacity: 0.85
                }
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            bottomPadding: 9
            text: root.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 8
            font.bold: true
            font.letterSpacing: 2.4
            color: Theme.textSecondary
        }
    }
}
