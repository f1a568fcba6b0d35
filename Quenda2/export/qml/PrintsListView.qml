import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The export screen's list of prints: the session-switch and problems banners, the favourite and
// custom sections with their table headers and rows, the create row at the foot of the custom
// section (or under the empty state), the notice of a preview whose changes may still be in the
// session, the Delete key's confirmation, the space bar's preview command and the report of
// imported prints. The list owns the preview of its prints: leaving it stops a preview and puts
// the session back. Everything it shows and decides comes from PrintsListViewModel.
Item {
    id: root

    required property ProToolsExportSessionViewModel model
    property real bottomInset: 0
    readonly property PrintsListViewModel viewModel: listModel

    // The print editor was asked to open (the model presents it).
    signal editorRequested()

    objectName: "printsListView"
    implicitWidth: 900
    implicitHeight: 600

    PrintsListViewModel {
        id: listModel
        model: root.model
        reduceMotion: root.UiEnvironment.reduceMotion
        onEditorRequested: root.editorRequested()
        onRevealRequested: (printID) => root.reveal(printID)
    }

    onWidthChanged: listModel.measureWidth(width)
    Component.onCompleted: listModel.measureWidth(width)

    // Scrolls so that the row of `printID` is centred.
    function reveal(printID) {
        const row = favoriteSection.rowFor(printID) || customSection.rowFor(printID)
        if (!row)
            return
        const point = row.mapToItem(stack, 0, 0)
        const centred = point.y + row.height / 2 - flick.height / 2
        const target = Math.max(0, Math.min(centred, flick.contentHeight - flick.height))
        if (listModel.reduceMotion)
            flick.contentY = target
        else
            revealScroll.to = target, revealScroll.restart()
    }

    SpringAnimation {
        id: revealScroll
        target: flick
        property: "contentY"
        spring: Theme.quickSpring.spring
        damping: Theme.quickSpring.damping
        mass: Theme.quickSpring.mass
        epsilon: 0.25
    }

    Flickable {
        id: flick
        objectName: "printsListScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: stack.y + stack.height + root.bottomInset + 10
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: stack
            objectName: "printsListStack"
            x: 26
            y: 8
            width: Math.max(root.width - 52, 0)
            spacing: 8

            InlineWarningBanner {
                objectName: "sessionSwitchBanner"
                width: parent.width
                messages: listModel.sessionSwitchMessages
                action: InlineWarningAction {
                    title: listModel.reloadTitle
                    help: listModel.reloadHelp
                    onPerformed: listModel.reload()
                }
            }
            Item { width: 1; height: 4; visible: listModel.sessionSwitchMessages.length > 0 }

            InlineWarningBanner {
                objectName: "previewRestoreBanner"
                width: parent.width
                messages: listModel.previewRestoreMessages
            }
            Item { width: 1; height: 4; visible: listModel.previewRestoreMessages.length > 0 }

            InlineWarningBanner {
                objectName: "problemsBanner"
                width: parent.width
                messages: listModel.problemLines
            }
            Item { width: 1; height: 4; visible: listModel.problemLines.length > 0 }

            Column {
                id: sections
                objectName: "printsSections"
                width: parent.width
                spacing: 24
                visible: listModel.hasPrints

                PrintsListSection {
                    id: favoriteSection
                    visibleTop: flick.contentY - stack.y - sections.y - y
                    visibleBottom: visibleTop + flick.height
                    objectName: "favoritesSection"
                    width: parent.width
                    visible: listModel.hasFavorites
                    viewModel: listModel
                    rows: listModel.favoriteRows
                    title: listModel.favoritesHeaderTitle
                    accessibleLabel: listModel.favoritesHeaderAccessibleLabel
                    expanded: listModel.isFavoritesExpanded
                    onToggled: listModel.toggleFavoritesExpanded()
                    OnboardingAnchor.name: "exportFavorites"
                }
                PrintsListSection {
                    id: customSection
                    visibleTop: flick.contentY - stack.y - sections.y - y
                    visibleBottom: visibleTop + flick.height
                    objectName: "customSection"
                    width: parent.width
                    viewModel: listModel
                    rows: listModel.customRows
                    title: listModel.customHeaderTitle
                    accessibleLabel: listModel.customHeaderAccessibleLabel
                    expanded: listModel.isCustomExpanded
                    showsCreateRow: true
                    createRowTopPadding: listModel.createRowTopPadding
                    onToggled: listModel.toggleCustomExpanded()
                    onCreateRequested: listModel.createPrint()
                }
            }

            Column {
                objectName: "printsEmptyState"
                width: parent.width
                spacing: 14
                visible: !listModel.hasPrints

                Column {
                    topPadding: 8
                    spacing: 4
                    width: parent.width
                    Text {
                        objectName: "emptyTitle"
                        text: listModel.emptyTitle
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyFontSize
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "emptyMessage"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: listModel.emptyMessage
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subheadlineFontSize
                        color: Theme.textSecondary
                    }
                }
                CreateCustomPrintRow {
                    objectName: "emptyCreateRow"
                    width: parent.width
                    onCreate: listModel.createPrint()
                    OnboardingAnchor.name: "exportCreatePrint"
                }
            }
        }
    }

    // The Delete key asks to delete the selection (not while the print editor is open or a
    // field is being edited).
    Shortcut {
        sequences: ["Delete", "Backspace"]
        enabled: listModel.canDeleteWithKeyboard && KeyRouting.barKeysAllowed
        onActivated: listModel.requestKeyboardDelete()
    }

    // The space bar pauses a playing preview, previews the one selected print, or resumes a
    // paused preview; it does nothing else.
    Shortcut {
        objectName: "spaceCommand"
        sequence: "Space"
        enabled: listModel.hasSpaceCommand && KeyRouting.barKeysAllowed
        onActivated: listModel.performSpaceCommand()
    }

    PrintsListConfirmDialog {
        objectName: "keyboardDeleteDialog"
        shown: listModel.isConfirmingKeyboardDelete
        title: listModel.keyboardDeleteTitle
        message: listModel.deleteMessage
        destructiveTitle: listModel.keyboardDeleteButtonTitle
        onAccepted: listModel.confirmKeyboardDelete()
        onDismissed: listModel.dismissKeyboardDelete()
    }

    PrintsListConfirmDialog {
        objectName: "rowDeleteDialog"
        shown: listModel.confirmingDeletePrintID.length > 0
        title: listModel.rowDeleteTitle
        message: listModel.deleteMessage
        destructiveTitle: listModel.rowDeleteButtonTitle
        onAccepted: listModel.confirmRequestedRowDelete()
        onDismissed: listModel.dismissRowDelete()
    }

    PrintsListConfirmDialog {
        objectName: "importReportAlert"
        shown: listModel.showsImportReport
        title: listModel.importReportTitle
        message: listModel.importReportMessage
        destructiveTitle: ""
        cancelTitle: listModel.importReportButtonTitle
        onDismissed: listModel.dismissImportReport()
    }
}
