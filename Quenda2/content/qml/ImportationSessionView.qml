import QtQuick
import Quenda.UI
import Quenda.Content
import Quenda.EditSession
import Quenda.Import

// The organise and the import screen: its editor page (the edit-session screen over the window's
// engine) or its session-settings page, and over both the bottom stack: the note of what a drop
// left out and the zoom chip on the editor page (a row that comes and goes with that page), then
// the paged navigation bar, whose "Next" moves on and whose last page offers "Organize" or
// "Import" (the confirmation with the pass's plan) and "Add to Queue". The zoom values live here,
// so they outlast the page switches.
Item {
    id: screen

    required property ContentViewModel viewModel
    readonly property OrganizePass pass: viewModel.organizePass
    readonly property bool isEditorPage: viewModel.importSubScreen === ImportScreens.Editor
    // The import screen, else the organise screen; fixed for the view's life, so that leaving for
    // another screen keeps its texts.
    property bool isImport: false
    property real pointsPerSecond: 25
    property real verticalZoom: 1

    objectName: isImport ? "importSessionView" : "organizeSessionView"

    // The pages change inside the screen's spring: each moves in from its own side as it fades,
    // or only cross-fades while the content asks for fades (reduce motion, or a tour block).
    Item {
        id: pages
        anchors.fill: parent
        clip: true

        ImportationPageSlot {
            objectName: "editorPageSlot"
            anchors.fill: parent
            viewModel: screen.viewModel
            shown: screen.isEditorPage
            fromLeadingEdge: true
            content: Component {
                EditSessionView {
                    model: screen.pass.editSession
                    engine: screen.viewModel.engine
                    pointsPerSecond: screen.pointsPerSecond
                    verticalZoom: screen.verticalZoom
                    reduceMotion: screen.UiEnvironment.reduceMotion
                    bottomInset: bottomStack.height
                    hudBottomInset: navigationBar.height + 20
                    onPointsPerSecondEdited: value => screen.pointsPerSecond = value
                    onVerticalZoomEdited: value => screen.verticalZoom = value
                }
            }
        }

        // The session-settings page: on the organise screen without its destination, the routing
        // step's routes being those the pass reads on the way here.
        ImportationPageSlot {
            objectName: "settingsPageSlot"
            anchors.fill: parent
            anchors.leftMargin: 26
            anchors.rightMargin: 26
            anchors.topMargin: 18
            anchors.bottomMargin: bottomStack.height
            viewModel: screen.viewModel
            shown: !screen.isEditorPage
            fromLeadingEdge: false
            content: screen.viewModel.importPage !== null ? settingsPage : settingsPlaceholder
        }
    }
    Component {
        id: settingsPage
        ImportSessionPage {
            screenPage: screen.viewModel.importPage
        }
    }
    Component {
        id: settingsPlaceholder
        ScreenPlaceholderFrame {
            title: screen.isImport ? "Import" : "Organise"
            detail: "Session Settings"
            body: Repeater {
                model: screen.viewModel.trackNames
                delegate: Text {
                    required property string modelData
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    text: modelData
                    textFormat: Text.PlainText
                    font: Theme.bodyFont
                    color: Theme.textSecondary
                }
            }
        }
    }

    Column {
        id: bottomStack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 8

        // The chip row's slot: kept only while the editor page shows (the row itself stands
        // over it, and may still be leaving).
        Item {
            width: parent.width
            height: chipRow.height
            visible: screen.isEditorPage
        }

        BottomNavigationBarView {
            id: navigationBar
            width: parent.width
            model: BottomNavigationBarModel {
                maxPages: 2
                finalActionLabel: screen.isImport ? "Import" : "Organize"
                isFinalActionDisabled: !screen.pass.commit.canCommit
                statusText: screen.isEditorPage ? "" : screen.pass.commit.statusText
                secondaryActionLabel: "Add to Queue"
                isSecondaryDisabled: !screen.pass.commit.canCommit
                showsPageIndicator: true
                currentPage: screen.viewModel.importSubScreen
                clickAction: page => screen.pass.selectPage(page)
                finalAction: () => screen.pass.commit.requestCommit()
                secondaryAction: () => screen.pass.commit.addToQueue()
            }
        }
    }

    ImportationChipRow {
        id: chipRow
        objectName: "zoomChipRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: navigationBar.height + bottomStack.spacing
        height: Math.max(chip.height, leftOutNote.visible ? leftOutNote.height : 0)
        shown: screen.isEditorPage
        reduceMotion: screen.UiEnvironment.reduceMotion
        // What the dropped files' load left out, left of the chip; its list opens upwards over
        // the canvas.
        ImportLeftOutNote {
            id: leftOutNote
            model: screen.viewModel.importLeftOut
            anchors.left: parent.left
            anchors.leftMargin: 15
            anchors.bottom: parent.bottom
            width: Math.min(implicitWidth, parent.width - chip.width - 45)
        }
        EditorZoomChip {
            id: chip
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.bottom: parent.bottom
            pointsPerSecond: screen.pointsPerSecond
            verticalZoom: screen.verticalZoom
            onPointsPerSecondMoved: value => screen.pointsPerSecond = value
            onVerticalZoomMoved: value => screen.verticalZoom = value
        }
    }

    OrganizeConfirmation {
        commit: screen.pass.commit
    }
}
