import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Notifications

// A notification's call to action: its title in white on an accent capsule, the capsule taking
// the clicks. Reached by Tab like any button; Return or Space on it acts as a click does.
T.Button {
    id: root

    objectName: "callToActionButton"
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: root.down ? Qt.darker(NotificationStyle.accent, 1.15) : NotificationStyle.accent
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing {
        shown: root.visualFocus
        radius: height / 2
    }
    Accessible.name: root.text
}
