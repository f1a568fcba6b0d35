import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// The row's preview button: play or pause in white on an accent square, or a white spinner while
// the row's preview is being set up. Tab reaches it, the focus ring shows while it has the focus,
// and Space or Return presses it.
T.Button {
    id: button

    // The row the button belongs to (it draws the button's face among its own shapes).
    required property Item printRow
    property bool showsSpinner: false
    property string symbolName: "play.fill"
    property string help

    objectName: "previewButton"
    implicitWidth: 30
    implicitHeight: 30
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    // Space and Return press the focused control, not the list's Space command or the bar's Return.
    Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
    Accessible.name: help

    Keys.onReturnPressed: (event) => { if (button.enabled) button.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { if (button.enabled) button.clicked(); event.accepted = true }

    FocusRing {
        shown: button.visualFocus
        radius: 8 + gap + border.width
    }
    ToolTip.visible: hovered && help !== ""
    ToolTip.text: help
    ToolTip.delay: Theme.toolTipDelay

    background: null
    PrintRowShape {
        control: button
        printRow: button.printRow
        radius: 8
        color: Theme.ember
        fillOpacity: button.pressed ? 0.8 : 1
    }
    contentItem: Item {
        Text {
            objectName: "previewGlyph"
            anchors.centerIn: parent
            visible: !button.showsSpinner
            text: Theme.symbol(button.symbolName)
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: 13 + 3
            color: "white"
        }
        Basic.BusyIndicator {
            objectName: "previewButtonSpinner"
            anchors.centerIn: parent
            visible: button.showsSpinner
            running: visible
            width: 16
            height: 16
            padding: 0
            palette.dark: "white"
            Accessible.ignored: true
        }
    }
}
