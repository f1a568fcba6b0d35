import QtQuick
import Quenda.UI
import QtQuick.Templates as T

// A push button drawn in one of the program's own styles (or a style choice); the look is
// decided by ButtonStyleModel, this file only lays it out. The style wrappers
// (QuendaCTAStyle, QuendaPrimaryStyle, ...) fix `buttonStyle`.
T.Button {
    id: control

    property int buttonStyle: ButtonStyleModel.CTA
    property bool isPrimary: true
    property bool isCompact: false
    // An action that destroys something (clearing tracks): its title in the destructive colour.
    property bool isDestructive: false
    // The label colour of the surroundings, for a style that leaves it (QuendaBorderedStyle).
    property color inheritedForeground: Theme.textPrimary
    readonly property ButtonStyleModel look: styleModel

    ButtonStyleModel {
        id: styleModel
        kind: control.buttonStyle
        isPrimary: control.isPrimary
        isCompact: control.isCompact
        isEnabled: control.enabled
        isPressed: control.down
        usesPanelChrome: control.UiEnvironment.usesPanelChrome
    }

    font: Theme.bodyFont
    hoverEnabled: false
    leftPadding: styleModel.horizontalPadding
    rightPadding: styleModel.horizontalPadding
    topPadding: 0
    bottomPadding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(styleModel.minimumHeight, implicitContentHeight + topPadding + bottomPadding)
    opacity: styleModel.opacity

    readonly property real shapeRadius: styleModel.capsule ? height / 2 : styleModel.cornerRadius

    containmentMask: RoundedShapeMask {
        width: control.width
        height: control.height
        radius: control.shapeRadius
    }

    contentItem: Text {
        objectName: "label"
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.isDestructive ? Theme.destructive
                                     : styleModel.hasForeground ? styleModel.foreground : control.inheritedForeground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: styleModel.lineLimit > 0 ? styleModel.lineLimit : 2147483647
        wrapMode: styleModel.lineLimit === 1 ? Text.NoWrap : Text.WordWrap
        elide: styleModel.lineLimit === 1 ? Text.ElideRight : Text.ElideNone
    }

    background: Rectangle {
        objectName: "background"
        implicitHeight: styleModel.minimumHeight
        radius: control.shapeRadius
        color: styleModel.fill
        border.width: styleModel.borderWidth
        border.color: styleModel.borderColor
        antialiasing: true

        FocusRing {
            shown: control.visualFocus
            radius: control.shapeRadius + gap + border.width
        }
    }

    // Space presses a focused button as a click does; Return and Enter too.
    Keys.onReturnPressed: (event) => { if (control.enabled) control.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { if (control.enabled) control.clicked(); event.accepted = true }
}
