import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// The icon-only web sign-in button in the light scheme: a white circle, 25 points high, with the
// provider's initial in its blue.
T.Button {
    id: control

    hoverEnabled: false
    implicitWidth: 25
    implicitHeight: 25
    padding: 0
    Accessible.name: control.text

    containmentMask: RoundedShapeMask {
        width: control.width
        height: control.height
        radius: control.height / 2
    }

    contentItem: Text {
        text: "G"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "#4285F4"
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.weight: Font.Bold
    }
    background: Rectangle {
        radius: height / 2
        color: control.down ? "#e8e8e8" : "white"
        border.width: 1
        border.color: "#dadce0"
    }
}
