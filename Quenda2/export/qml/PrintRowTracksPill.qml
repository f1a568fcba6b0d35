import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// The tracks disclosure under a print's name: its track count and a chevron that turns down
// while the row's tracks panel is open; disabled for a print without tracks. Tab reaches it, the
// focus ring shows while it has the focus, and Space or Return presses it.
T.Button {
    id: pill

    // The row the pill belongs to (it draws the pill's shape among its own).
    required property Item printRow
    property string countText
    property bool expanded: false
    property bool reduceMotion: false
    readonly property color tint: expanded ? Theme.ember : hovered ? Theme.textPrimary : Theme.textSecondary

    objectName: "tracksPill"
    padding: 0
    leftPadding: 7
    rightPadding: 7
    topPadding: 2
    bottomPadding: 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    // Space and Return press the focused control, not the list's Space command or the bar's Return.
    Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
    Accessible.name: countText

    Keys.onReturnPressed: (event) => { if (pill.enabled) pill.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { if (pill.enabled) pill.clicked(); event.accepted = true }

    FocusRing {
        shown: pill.visualFocus
        radius: height / 2
    }

    contentItem: Row {
        spacing: 4
        Text {
            objectName: "tracksPillText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.countText
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: pill.tint
            Behavior on color {
                enabled: !pill.reduceMotion
                ColorAnimation { duration: 120; easing.type: Easing.OutQuad }
            }
        }
        Text {
            objectName: "tracksPillChevron"
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol("chevron.right")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.caption2FontSize
            font.weight: Font.DemiBold
            color: pill.tint
            rotation: pill.expanded ? 90 : 0
            Behavior on rotation {
                enabled: !pill.reduceMotion
                SpringAnimation {
                    spring: Theme.quickSpring.spring
                    damping: Theme.quickSpring.damping
                    mass: Theme.quickSpring.mass
                    epsilon: 0.25
                }
            }
        }
    }
    background: null
    PrintRowShape {
        control: pill
        printRow: pill.printRow
        radius: height / 2
        color: pill.expanded ? Theme.withOpacity(Theme.ember, 0.15)
                             : Theme.withOpacity(Theme.textPrimary, pill.hovered ? 0.10 : 0.05)
        Behavior on color {
            enabled: !pill.reduceMotion
            ColorAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
    }
}
