import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// A borderless text button of the account screens ("Forgot password", "Sign Up", ...).
T.Button {
    id: control

    property color textColor: Theme.textPrimary
    property real textSize: Theme.bodyFontSize

    hoverEnabled: false
    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    opacity: enabled ? 1 : 0.6

    contentItem: Text {
        objectName: "label"
        text: control.text
        textFormat: Text.PlainText
        color: control.down ? Theme.withOpacity(control.textColor, 0.6) : control.textColor
        font.family: Theme.fontFamily
        font.pixelSize: control.textSize
    }
    background: null

    Keys.onReturnPressed: if (control.enabled) control.clicked()
    Keys.onEnterPressed: if (control.enabled) control.clicked()
    FocusRing {
        shown: control.visualFocus
        radius: 6
    }
}
