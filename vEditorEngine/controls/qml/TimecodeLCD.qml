import QtQuick
import QtQuick.Controls
import VEditor

// The playhead position in a recessed panel, with the badge that switches the timeline between
// seconds and bars and beats (the engine's grid mode: the grid and snapping follow it).
Rectangle {
    id: lcd

    required property MultiTrackControlBarModel bar
    property int timecodeFormat: 0
    readonly property alias readout: readout

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 10
    radius: 8
    color: EditorStyle.primaryAt(0.06)
    border.width: 1
    border.color: EditorStyle.whiteAt(0.12)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 10

        TimecodeReadoutView {
            id: readout
            objectName: "lcdReadout"
            anchors.verticalCenter: parent.verticalCenter
            engine: lcd.bar.engine
            playing: lcd.bar.isPlaying
            format: lcd.timecodeFormat
            minMinutesDigits: 2
            musical: lcd.bar.isMusical
            textColor: EditorStyle.primary
            font.family: EditorStyle.monospacedFontFamily
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }

        AbstractButton {
            id: badge
            objectName: "lcdUnitBadge"
            anchors.verticalCenter: parent.verticalCenter
            checkable: true
            checked: lcd.bar.isMusical
            focusPolicy: Qt.NoFocus
            implicitWidth: badgeText.implicitWidth + 12
            implicitHeight: badgeText.implicitHeight + 6
            Accessible.name: "Timeline unit"
            Accessible.description: lcd.bar.badgeAccessibilityValue
            ToolTip.text: "Count in seconds or in bars and beats"
            ToolTip.visible: hovered
            ToolTip.delay: 700
            hoverEnabled: true
            onToggled: lcd.bar.setMusical(checked)

            background: Rectangle {
                radius: 5
                color: EditorStyle.whiteAt(0.12)
            }
            contentItem: Text {
                id: badgeText
                text: lcd.bar.badgeText
                textFormat: Text.PlainText
                font.family: EditorStyle.textFontFamily
                font.pixelSize: 9
                font.bold: true
                font.letterSpacing: 0.5
                color: EditorStyle.primaryAt(0.6)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            LinkCursor { enabled: badge.enabled }
        }
    }
}
