import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// One row of the prints table: the selection box, the name (double-click renames) with its
// track count, the mode badge, the file layout, the audio formats, the range, the mix source and
// the actions menu. The row changes nothing itself: every action goes to the list's view model,
// which changes the print through the export model.
Item {
    id: row

    required property PrintsListViewModel viewModel
    required property int index
    required property string printId
    required property string displayName
    required property string storedName
    required property bool isSelected
    required property bool isOddPosition
    required property bool isJustCreated
    required property bool isOnboardingFocus
    required property bool isFullMix
    required property bool isMute
    required property bool individualFiles
    required property string checkboxGlyph
    required property string modeLetter
    required property color modeBadgeColor
    required property color modeLetterColor
    required property string modeHelp
    required property string modeAccessibleLabel
    required property string formatWords
    required property string formatHelp
    required property string formatAccessibleLabel
    required property string audioFormatText
    required property string audioFormatHelp
    required property string rangeText
    required property string rangeHelp
    required property bool rangeIsWholeSession
    required property bool rangeIsTime
    required property string trackCountText
    required property string accessibleLabel
    required property bool showsFavoriteItem
    required property string favoriteItemTitle
    required property string favoriteItemSymbol
    required property string deleteMenuTitle
    required property bool routesLoading
    required property string mixSourceWarning
    required property string mixSourceHelp
    required property string mixSourceLabel
    required property var mixSourceOptionLabels
    required property var mixSourceOptionHelps
    required property int mixSourceSelectedIndex
    required property bool showsNoRoutesEntry

    readonly property bool isRenaming: viewModel.renamingPrintID === printId
    readonly property bool hovered: rowHover.hovered

    objectName: "printRow-" + printId
    implicitHeight: line.height + 18
    Accessible.role: Accessible.Button
    Accessible.name: accessibleLabel
    Accessible.selectable: true
    Accessible.selected: isSelected
    OnboardingAnchor.name: isOnboardingFocus ? "exportNewPrint" : ""

    // The section's stripe on every second row, under the row's own highlight.
    Rectangle {
        anchors.fill: parent
        color: row.isOddPosition ? Theme.withOpacity(Theme.textPrimary, 0.025) : "transparent"
    }
    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        color: row.isSelected ? Theme.withOpacity(Theme.ember, 0.14)
                              : row.hovered ? Theme.withOpacity(Theme.textPrimary, 0.05) : "transparent"
        Behavior on color {
            enabled: !row.viewModel.reduceMotion
            ColorAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.OutQuad }
        }
    }

    HoverHandler { id: rowHover }
    // A click selects (⇧ extends the selection from the anchor); the right button opens the
    // actions menu.
    MouseArea {
        objectName: "rowClickArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                actionsMenu.popup()
            else
                row.viewModel.select(row.printId, (mouse.modifiers & Qt.ShiftModifier) !== 0)
        }
    }

    Row {
        id: line
        x: 12
        y: 9
        spacing: 3

        Text {
            objectName: "selectionBox"
            width: 22
            anchors.verticalCenter: parent.verticalCenter
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.title3FontSize + 2
            color: row.isSelected ? Theme.ember : Theme.textSecondary
            text: row.checkboxGlyph
        }

        Column {
            id: nameBlock
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            width: Math.min(190, Math.max(row.viewModel.pinsName ? 190 : 120, nameText.implicitWidth))

            Item {
                width: parent.width
                height: Math.max(nameText.implicitHeight, row.isRenaming ? nameField.implicitHeight : 0)
                Text {
                    id: nameText
                    objectName: "printName"
                    width: parent.width
                    visible: !row.isRenaming
                    text: row.displayName
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyFontSize
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: (mouse) => row.viewModel.select(row.printId, (mouse.modifiers & Qt.ShiftModifier) !== 0)
                        onDoubleClicked: row.viewModel.beginRename(row.printId)
                    }
                }
                TextField {
                    id: nameField
                    objectName: "printNameField"
                    width: parent.width
                    visible: row.isRenaming
                    placeholderText: row.displayName
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyFontSize
                    font.weight: Font.DemiBold
                    padding: 2
                    onVisibleChanged: if (visible) { text = row.storedName; forceActiveFocus(); selectAll() }
                    Keys.onReturnPressed: row.viewModel.commitRename(row.printId, text)
                    Keys.onEnterPressed: row.viewModel.commitRename(row.printId, text)
                    Keys.onEscapePressed: row.viewModel.cancelRename()
                    onActiveFocusChanged: if (!activeFocus && visible) row.viewModel.commitRename(row.printId, text)
                }
            }
            Text {
                objectName: "trackCount"
                text: row.trackCountText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionFontSize
                color: Theme.textSecondary
            }
        }

        PrintRowDivider { visible: row.viewModel.showsFormatWords }

        Row {
            objectName: "settingsCells"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            OnboardingAnchor.name: row.isOnboardingFocus ? "exportPrintMeta" : ""

            Item {
                width: 44
                height: 22
                Rectangle {
                    id: modeBadge
                    objectName: "modeBadge"
                    width: 22
                    height: 22
                    radius: 6
                    color: row.modeBadgeColor
                    border.width: modeHover.hovered && !row.isFullMix ? 1.5 : 0
                    border.color: Theme.withOpacity(Theme.textPrimary, 0.55)
                    Accessible.role: Accessible.Button
                    Accessible.name: row.modeAccessibleLabel
                    ToolTip.text: row.modeHelp
                    ToolTip.visible: modeHover.hovered
                    ToolTip.delay: Theme.toolTipDelay
                    Text {
                        anchors.centerIn: parent
                        text: row.modeLetter
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Black
                        color: row.modeLetterColor
                    }
                    HoverHandler { id: modeHover; enabled: !row.isFullMix }
                    MouseArea {
                        objectName: "modeButton"
                        anchors.fill: parent
                        enabled: !row.isFullMix
                        cursorShape: Qt.PointingHandCursor
                        onClicked: row.viewModel.toggleMode(row.printId)
                    }
                }
            }

            Item {
                width: row.viewModel.showsFormatWords ? 184 : 30
                height: 22
                Rectangle {
                    id: formatCapsule
                    objectName: "formatButton"
                    readonly property bool highlighted: formatHover.hovered && !row.isMute
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(parent.width, formatLabel.implicitWidth + 14)
                    height: formatLabel.implicitHeight + 4
                    radius: height / 2
                    opacity: row.isMute ? 0.45 : 1
                    color: Theme.withOpacity(Theme.textPrimary, highlighted ? 0.10 : 0.05)
                    Accessible.role: Accessible.Button
                    Accessible.name: row.formatAccessibleLabel
                    ToolTip.text: row.viewModel.showsFormatWords ? row.formatHelp : row.formatWords + ". " + row.formatHelp
                    ToolTip.visible: formatHover.hovered
                    ToolTip.delay: Theme.toolTipDelay
                    Row {
                        id: formatLabel
                        x: 7
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5
                        PrintRowLayoutGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            individual: row.individualFiles
                            color: formatCapsule.highlighted ? Theme.textPrimary : Theme.textSecondary
                        }
                        Text {
                            visible: row.viewModel.showsFormatWords
                            width: visible ? Math.min(implicitWidth, 184 - 14 - 5 - 14) : 0
                            text: row.formatWords
                            elide: Text.ElideMiddle
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subheadlineFontSize
                            color: formatCapsule.highlighted ? Theme.textPrimary : Theme.textSecondary
                        }
                    }
                    HoverHandler { id: formatHover }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: row.viewModel.toggleIndividualTracks(row.printId)
                    }
                }
            }

            Text {
                objectName: "audioFormatCell"
                visible: row.viewModel.showsAudioFormat
                width: 112
                anchors.verticalCenter: parent.verticalCenter
                text: row.audioFormatText
                elide: Text.ElideMiddle
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineFontSize
                color: Theme.textSecondary
                ToolTip.text: row.audioFormatHelp
                ToolTip.visible: audioHover.hovered
                ToolTip.delay: Theme.toolTipDelay
                HoverHandler { id: audioHover }
            }

            Text {
                objectName: "rangeCell"
                visible: row.viewModel.showsRangeAlways
                width: 190
                anchors.verticalCenter: parent.verticalCenter
                text: row.rangeText
                elide: Text.ElideMiddle
                font.family: row.rangeIsTime ? Theme.monospacedBodyFont.family : Theme.fontFamily
                font.pixelSize: Theme.subheadlineFontSize
                color: row.rangeIsWholeSession ? Theme.withOpacity(Theme.textPrimary, 0.4) : Theme.textSecondary
                ToolTip.text: row.rangeHelp
                ToolTip.visible: rangeHover.hovered && row.rangeHelp.length > 0
                ToolTip.delay: Theme.toolTipDelay
                HoverHandler { id: rangeHover }
            }
        }

        PrintRowDivider { visible: row.viewModel.showsFormatWords }

        PrintRowMixSource {
            anchors.verticalCenter: parent.verticalCenter
            viewModel: row.viewModel
            printId: row.printId
            routesLoading: row.routesLoading
            warning: row.mixSourceWarning
            help: row.mixSourceHelp
            label: row.mixSourceLabel
            optionLabels: row.mixSourceOptionLabels
            optionHelps: row.mixSourceOptionHelps
            selectedIndex: row.mixSourceSelectedIndex
            showsNoRoutesEntry: row.showsNoRoutesEntry
        }
    }

    Row {
        objectName: "rowActions"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: line.verticalCenter
        spacing: 12
        OnboardingAnchor.name: row.isOnboardingFocus ? "exportPrintActions" : ""

        PlainMenuChrome {
            objectName: "moreActionsButton"
            menu: actionsMenu
            Accessible.name: "More actions"
            ToolTip.text: "More actions for this print"
            ToolTip.visible: hovered
            ToolTip.delay: Theme.toolTipDelay
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 22
                Text {
                    anchors.centerIn: parent
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 16
                    color: Theme.textSecondary
                    text: Theme.symbol("ellipsis.circle")
                }
            }
        }
    }

    PrintRowActionsMenu {
        id: actionsMenu
        objectName: "rowActionsMenu"
        showsFavoriteItem: row.showsFavoriteItem
        favoriteItemTitle: row.favoriteItemTitle
        favoriteItemSymbol: row.favoriteItemSymbol
        deleteTitle: row.deleteMenuTitle
        onEditRequested: row.viewModel.edit(row.printId)
        onFavoriteRequested: row.viewModel.toggleFavorite(row.printId)
        onDeleteRequested: row.viewModel.requestRowDelete(row.printId)
    }

    // The outline that marks a print just created, fading out when its time is up.
    Rectangle {
        objectName: "createdOutline"
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: Theme.ember
        opacity: row.isJustCreated ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }
    }
}
