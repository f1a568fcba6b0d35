import QtQuick
import Quenda.UI

// The confirmation at the bottom of the window after a commit: the screen's text and a close
// button. It fades in and out with a 0.25 s ease-out.
Rectangle {
    id: toast

    property bool shown: false
    property string message
    signal dismissed()

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 16
    radius: height / 2
    color: Theme.controlBackground
    border.color: Theme.withOpacity(Theme.textPrimary, 0.14)
    border.width: 1
    opacity: shown ? 1 : 0
    visible: shown || opacity > 0

    Behavior on opacity {
        NumberAnimation {
            duration: 250
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Theme.easeOutCurve
        }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 10

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol("checkmark.circle.fill")
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.bodyFontSize
            color: Theme.systemGreen
        }
        Text {
            objectName: "commitToastText"
            anchors.verticalCenter: parent.verticalCenter
            text: toast.message
            font: Theme.bodyFont
            color: Theme.textPrimary
        }
        ToolbarIconButton {
            objectName: "commitToastDismiss"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "xmark"
            title: "Dismiss"
            onClicked: toast.dismissed()
        }
    }
}
