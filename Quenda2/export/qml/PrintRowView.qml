import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// One row of the prints table: the selection box, the name with its tracks pill, the mode badge,
// the file layout, the audio formats, the range, the mix source, the actions menu and the preview
// button; under the line, the tracks panel and the preview bar, at most one of them open. The
// row changes nothing itself: every action goes to the list's view model, which changes the
// print through the export model and the preview through the list's controller.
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
    required property bool isSetSoloExport
    required property string checkboxGlyph
    required property string modeLetter
    required property color modeBadgeColor
    required property color modeLetterColor
    required property string modeHelp
    required property string modeAccessibleLabel
    required property string modeAccessibleHint
    required property string formatWords
    required property string formatHelp
    required property string formatHelpCompact
    required property string formatAccessibleLabel
    required property string formatAccessibleHint
    required property string audioFormatText
    required property string audioFormatHelp
    required property string rangeText
    required property string rangeHelp
    required property bool rangeIsWholeSession
    required property bool rangeIsTime
    required property string trackCountText
    required property bool hasTracks
    required property var trackGroups
    required property bool isTracksExpanded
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
    required property var mixSourceMenuHelps
    required property int mixSourceSelectedIndex
    required property int mixSourceEmptyIndex
    required property bool showsNoRoutesEntry
    required property bool previewShowsSpinner
    required property string previewSymbol
    required property string previewHelp
    required property bool showWaveformPanel

    // False while the row lies outside the list's viewport (the section says).
    property bool drawn: true
    // The section's layers beneath all its rows, in the coordinates of the row's parent: one for
    // the row's stripe and highlight, one above it for the shapes its controls draw texts on
    // (null: beneath the row's face).
    property Item backdropLayer: null
    property Item shapeLayer: null
    // Where the row's controls draw their shapes (PrintRowShape), in the row's coordinates.
    readonly property Item shapes: shapeHolder
    // The keyboard focus is on the row or one of its controls.
    readonly property bool holdsFocus: {
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item === row)
                return true
        }
        return false
    }
    readonly property bool hovered: rowHover.hovered
    // The bar reads the controller only in the row whose print the controller's panel shows.
    readonly property bool hostsPreviewBar: viewModel.preview !== null && viewModel.preview.panelPrintId === printId

    // Draws its stripe, highlight and shapes beneath its own face from now on (the section lets go
    // of it).
    function leaveSectionLayers() {
        backdropLayer = null
        shapeLayer = null
    }

    objectName: "printRow-" + printId
    implicitHeight: stack.implicitHeight + 18
    Accessible.role: Accessible.Button
    Accessible.name: accessibleLabel
    Accessible.selectable: true
    Accessible.selected: isSelected
    OnboardingAnchor.name: isOnboardingFocus ? "exportNewPrint" : ""
    // Tab reaches the row, then its controls in reading order; Space selects the row as a click
    // does (⇧ extends). A click takes no focus. Once the row is selected, Space is the list's own
    // command again.
    activeFocusOnTab: true
    Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Space && !row.isSelected
    Keys.onSpacePressed: (event) => {
        row.viewModel.select(row.printId, (event.modifiers & Qt.ShiftModifier) !== 0)
        event.accepted = true
    }

    // The section's stripe on every second row, under the row's own highlight.
    PrintRowLayerItem {
        objectName: "rowBackdrop"
        printRow: row
        sectionLayer: row.backdropLayer
        visible: face.visible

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
    }

    PrintRowLayerItem {
        id: shapeHolder
        objectName: "rowShapes"
        printRow: row
        sectionLayer: row.shapeLayer
        visible: face.visible
    }

    // Inside the row: the list clips what lies outside it.
    FocusRing {
        shown: row.activeFocus
        gap: -3
        radius: 4
    }

    // Everything else the row draws. A row outside the list's viewport keeps its place but leaves
    // the scene, so that neither the scene graph nor the pointer's delivery walks it in a frame;
    // one that holds the keyboard focus or the tour's spotlight stays, as hiding would take them.
    Item {
        id: face
        objectName: "rowFace"
        anchors.fill: parent
        visible: row.drawn || row.isOnboardingFocus || row.holdsFocus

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

        Column {
            id: stack
            x: 12
            y: 9
            width: Math.max(row.width - 24, 0)

            Item {
                objectName: "rowLine"
                width: parent.width
                height: Math.max(line.height, actions.height)

                Row {
                    id: line
                    // The flexible space before the actions keeps its minimum; a list too narrow for
                    // every cell cuts the line there rather than running under the actions.
                    width: Math.min(implicitWidth, parent.width - actions.width - (row.viewModel.showsSourceMenu ? 16 : 8))
                    clip: width < implicitWidth
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3

                    Text {
                        objectName: "selectionBox"
                        width: 22
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: Theme.iconFontFamily
                        font.pixelSize: Theme.title3FontSize + 2
                        color: row.isSelected ? Theme.ember : Theme.textSecondary
                        text: row.checkboxGlyph
                        textFormat: Text.PlainText
                    }
                    PrintRowNameBlock {
                        anchors.verticalCenter: parent.verticalCenter
                        row: row
                    }
                    PrintRowDivider { visible: row.viewModel.showsFormatWords }
                    PrintRowSettingsCells {
                        anchors.verticalCenter: parent.verticalCenter
                        row: row
                    }
                    PrintRowDivider { visible: row.viewModel.showsFormatWords }
                    PrintRowMixSource {
                        anchors.verticalCenter: parent.verticalCenter
                        printRow: row
                        listModel: row.viewModel
                        printId: row.printId
                        routesLoading: row.routesLoading
                        warning: row.mixSourceWarning
                        help: row.mixSourceHelp
                        label: row.mixSourceLabel
                        optionLabels: row.mixSourceOptionLabels
                        optionHelps: row.mixSourceOptionHelps
                        menuHelps: row.mixSourceMenuHelps
                        selectedIndex: row.mixSourceSelectedIndex
                        emptyIndex: row.mixSourceEmptyIndex
                        showsNoRoutesEntry: row.showsNoRoutesEntry
                    }
                }

                Row {
                    id: actions
                    objectName: "rowActions"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    OnboardingAnchor.name: row.isOnboardingFocus ? "exportPrintActions" : ""

                    PlainMenuChrome {
                        objectName: "moreActionsButton"
                        anchors.verticalCenter: parent.verticalCenter
                        menu: actionsMenu
                        focusPolicy: Qt.TabFocus
                        // Space and Return press the focused control, not the list's Space command or the bar's Return.
                        Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
                        Keys.onReturnPressed: (event) => { clicked(); event.accepted = true }
                        Keys.onEnterPressed: (event) => { clicked(); event.accepted = true }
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
                                textFormat: Text.PlainText
                            }
                        }
                        FocusRing {
                            shown: parent.visualFocus
                            radius: height / 2
                        }
                    }
                    PrintRowPreviewButton {
                        anchors.verticalCenter: parent.verticalCenter
                        printRow: row
                        showsSpinner: row.previewShowsSpinner
                        symbolName: row.previewSymbol
                        help: row.previewHelp
                        onClicked: row.viewModel.togglePreview(row.printId)
                    }
                }
            }

            PrintRowFold {
                objectName: "tracksFold"
                width: parent.width
                expanded: row.isTracksExpanded
                reduceMotion: row.viewModel.reduceMotion
                content: PrintRowTracksPanel {
                    groups: row.trackGroups
                }
            }

            PrintRowFold {
                objectName: "previewFold"
                width: parent.width
                expanded: row.showWaveformPanel
                reduceMotion: row.viewModel.reduceMotion
                content: PrintPreviewBarView {
                    controller: row.hostsPreviewBar ? row.viewModel.preview : null
                    isSetSoloExport: row.isSetSoloExport
                    onCloseRequested: row.viewModel.closePreviewBar(row.printId)
                }
            }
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
}
