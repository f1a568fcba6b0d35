import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// The main button of an account screen, bordered and prominent: the label fills the width with
// 5 points above and below, and a small spinner takes its place while `busy`.
T.Button {
    id: control

    property bool busy: false

    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyFontSize
    hoverEnabled: false
    topPadding: 5
    bottomPadding: 5
    leftPadding: 8
    rightPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(28, implicitContentHeight + topPadding + bottomPadding)

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Text {
            id: label
            objectName: "label"
            anchors.centerIn: parent
            visible: !control.busy
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.enabled ? "white" : Theme.textTertiary
        }
        Item {
            id: spinner
            objectName: "spinner"
            anchors.centerIn: parent
            visible: control.busy
            width: 14
            height: 14
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Theme.withOpacity(Theme.textPrimary, 0.25)
            }
            Rectangle {
                x: (parent.width - width) / 2
                width: 4
                height: 4
                radius: 2
                color: Theme.textPrimary
            }
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                running: spinner.visible
            }
        }
    }

    background: Rectangle {
        radius: 6
        color: control.enabled ? (control.down ? Qt.darker(Theme.ember, 1.15) : Theme.ember) : Theme.quaternaryFill
        antialiasing: true
    }

    Keys.onReturnPressed: if (control.enabled) control.clicked()
    Keys.onEnterPressed: if (control.enabled) control.clicked()
    FocusRing {
        shown: control.visualFocus
        radius: 6
    }
}
