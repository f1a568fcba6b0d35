import QtQuick
import QtQuick.Controls
import VEditor

// An icon button or icon toggle of the control bar: the symbol in a 26 × 24 frame; white on the
// accent when on; a faint fill on hover and a stronger one while pressed; 0.35 opacity when
// disabled, with neither hover fill nor pointing hand.
AbstractButton {
    id: control

    property string symbol
    property string tooltip
    property bool isOn: false
    property bool isSecondary: false
    property string accessibleName: tooltip
    property bool reduceMotion: false
    readonly property bool isHovering: hovered && enabled

    implicitWidth: 26
    implicitHeight: 24
    opacity: enabled ? 1 : EditorStyle.disabledOpacity
    hoverEnabled: enabled
    focusPolicy: Qt.NoFocus
    Accessible.name: accessibleName

    ToolTip.text: tooltip
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.delay: 700

    background: Rectangle {
        objectName: "barControlFill"
        anchors.fill: parent
        anchors.margins: 2
        radius: 5
        color: control.isOn ? Qt.rgba(EditorStyle.accent.r, EditorStyle.accent.g, EditorStyle.accent.b,
                                      control.pressed ? 0.75 : 1)
             : control.pressed ? EditorStyle.primaryAt(0.16)
             : control.isHovering ? EditorStyle.primaryAt(0.08)
             : "transparent"
        Behavior on color {
            enabled: !control.reduceMotion
            ColorAnimation { duration: EditorStyle.hoverEaseMilliseconds; easing.type: Easing.OutQuad }
        }
    }

    contentItem: Text {
        text: EditorStyle.symbol(control.symbol)
        textFormat: Text.PlainText
        font.family: EditorStyle.iconFontFamily
        font.pixelSize: 16
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.isOn ? "white" : control.isSecondary ? EditorStyle.secondary : EditorStyle.primary
    }

    LinkCursor { enabled: control.enabled }
}
