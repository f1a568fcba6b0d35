import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The settings cells of a print row: the mode badge, the file layout, the audio formats and the
// range (the last two only in the columns that show them).
Row {
    id: cells

    // The row this belongs to (its model roles are read from it).
    required property Item row
    readonly property PrintsListViewModel viewModel: row.viewModel

    objectName: "settingsCells"
    spacing: 12
    OnboardingAnchor.name: row.isOnboardingFocus ? "exportPrintMeta" : ""

    Item {
        width: 44
        height: 22
        anchors.verticalCenter: parent.verticalCenter
        Item {
            id: modeBadge
            objectName: "modeBadge"
            width: 22
            height: 22
            // Tab reaches a badge that switches; Space or Return switches it.
            activeFocusOnTab: !cells.row.isFullMix
            Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
            Keys.onSpacePressed: (event) => { cells.viewModel.toggleMode(cells.row.printId); event.accepted = true }
            Keys.onReturnPressed: (event) => { cells.viewModel.toggleMode(cells.row.printId); event.accepted = true }
            Keys.onEnterPressed: (event) => { cells.viewModel.toggleMode(cells.row.printId); event.accepted = true }
            Accessible.role: Accessible.Button
            Accessible.name: cells.row.modeAccessibleLabel
            Accessible.description: cells.row.modeAccessibleHint
            ToolTip.text: cells.row.modeHelp
            ToolTip.visible: modeHover.hovered
            ToolTip.delay: Theme.toolTipDelay
            PrintRowShape {
                control: modeBadge
                printRow: cells.row
                radius: 6
                color: cells.row.modeBadgeColor
            }
            Text {
                anchors.centerIn: parent
                text: cells.row.modeLetter
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Black
                color: cells.row.modeLetterColor
            }
            // The outline while the pointer is over a badge that switches.
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "transparent"
                border.width: 1.5
                border.color: Theme.withOpacity(Theme.textPrimary, 0.55)
                opacity: modeHover.hovered && !cells.row.isFullMix ? 1 : 0
                Behavior on opacity {
                    enabled: !cells.viewModel.reduceMotion
                    NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
                }
            }
            FocusRing {
                shown: modeBadge.activeFocus
                radius: 6 + gap + border.width
            }
            HoverHandler { id: modeHover; enabled: !cells.row.isFullMix }
            MouseArea {
                objectName: "modeButton"
                anchors.fill: parent
                enabled: !cells.row.isFullMix
                cursorShape: Qt.PointingHandCursor
                onClicked: cells.viewModel.toggleMode(cells.row.printId)
            }
        }
    }

    Item {
        width: cells.viewModel.showsFormatWords ? 184 : 30
        height: 22
        anchors.verticalCenter: parent.verticalCenter
        Item {
            id: formatCapsule
            objectName: "formatButton"
            readonly property bool highlighted: formatHover.hovered && !cells.row.isMute
            readonly property color tint: highlighted ? Theme.textPrimary : Theme.textSecondary
            readonly property real radius: height / 2
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(parent.width, formatLabel.implicitWidth + 14)
            height: formatLabel.implicitHeight + 4
            opacity: cells.row.isMute ? 0.45 : 1
            PrintRowShape {
                control: formatCapsule
                printRow: cells.row
                radius: formatCapsule.radius
                color: Theme.withOpacity(Theme.textPrimary, formatCapsule.highlighted ? 0.10 : 0.05)
                Behavior on color {
                    enabled: !cells.viewModel.reduceMotion
                    ColorAnimation { duration: 120; easing.type: Easing.OutQuad }
                }
            }
            activeFocusOnTab: true
            Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
            Keys.onSpacePressed: (event) => { cells.viewModel.toggleIndividualTracks(cells.row.printId); event.accepted = true }
            Keys.onReturnPressed: (event) => { cells.viewModel.toggleIndividualTracks(cells.row.printId); event.accepted = true }
            Keys.onEnterPressed: (event) => { cells.viewModel.toggleIndividualTracks(cells.row.printId); event.accepted = true }
            Accessible.role: Accessible.Button
            Accessible.name: cells.row.formatAccessibleLabel
            Accessible.description: cells.row.formatAccessibleHint
            ToolTip.text: cells.viewModel.showsFormatWords ? cells.row.formatHelp : cells.row.formatHelpCompact
            ToolTip.visible: formatHover.hovered
            ToolTip.delay: Theme.toolTipDelay
            Row {
                id: formatLabel
                x: 7
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                PrintRowLayoutGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    individual: cells.row.individualFiles
                    color: formatCapsule.tint
                }
                Text {
                    visible: cells.viewModel.showsFormatWords
                    width: Math.min(implicitWidth, 184 - 14 - 5 - 14)
                    text: cells.row.formatWords
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font: Theme.subheadlineFont
                    color: formatCapsule.tint
                }
            }
            FocusRing {
                shown: formatCapsule.activeFocus
                radius: formatCapsule.radius + gap + border.width
            }
            HoverHandler { id: formatHover }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: cells.viewModel.toggleIndividualTracks(cells.row.printId)
            }
        }
    }

    Text {
        objectName: "audioFormatCell"
        visible: cells.viewModel.showsAudioFormat
        width: 112
        anchors.verticalCenter: parent.verticalCenter
        text: cells.row.audioFormatText
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font: Theme.subheadlineFont
        color: Theme.textSecondary
        ToolTip.text: cells.row.audioFormatHelp
        ToolTip.visible: audioHover.hovered
        ToolTip.delay: Theme.toolTipDelay
        HoverHandler { id: audioHover }
    }

    Text {
        objectName: "rangeCell"
        visible: cells.viewModel.showsRangeAlways
        width: 190
        anchors.verticalCenter: parent.verticalCenter
        text: cells.row.rangeText
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font.family: cells.row.rangeIsTime ? Theme.monospacedBodyFont.family : Theme.fontFamily
        font.pixelSize: Theme.subheadlineFontSize
        color: cells.row.rangeIsWholeSession ? Theme.withOpacity(Theme.textPrimary, 0.4) : Theme.textSecondary
        ToolTip.text: cells.row.rangeHelp
        ToolTip.visible: rangeHover.hovered && cells.row.rangeHelp.length > 0
        ToolTip.delay: Theme.toolTipDelay
        HoverHandler { id: rangeHover }
    }
}
