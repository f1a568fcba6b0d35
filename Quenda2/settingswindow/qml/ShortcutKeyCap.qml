import QtQuick
import QtQuick.Controls
import Quenda.UI

// A shortcut's key cap: its keys, or "Press keys…" with the accent while it records; outlined
// in red while its row shows why the shortcut was refused.
Button {
    id: keyCap
    property string keyText
    property bool recording
    property bool refused

    implicitWidth: Math.max(84, contentItem.implicitWidth + 16)
    focusPolicy: Qt.NoFocus
    contentItem: Text {
        text: keyCap.keyText
        textFormat: Text.PlainText
        font.family: Theme.monospacedBodyFont.family
        font.pixelSize: Theme.calloutFontSize
        color: Theme.textPrimary
        horizontalAlignment: Text.AlignHCenter
    }
    background: Rectangle {
        radius: 6
        color: keyCap.recording ? Qt.rgba(Theme.controlAccent.r, Theme.controlAccent.g, Theme.controlAccent.b, 0.18)
                                : Qt.rgba(1, 1, 1, 0.03)
        border.width: keyCap.recording || keyCap.refused ? 1.5 : 1
        border.color: keyCap.recording ? Theme.controlAccent
                                       : keyCap.refused ? Theme.systemRed : Qt.rgba(1, 1, 1, 0.12)
    }
}
