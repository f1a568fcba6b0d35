import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Quenda.UI
import Quenda.Dashboard

// The dashboard: the header with the Pro Tools check, the Import, Organise and Export columns,
// and in wide windows the recent sessions. The view model decides every text and state.
Item {
    id: dashboard

    required property DashboardViewModel viewModel
    // False shows every change at rest at once (the gallery's stills).
    property bool animated: true

    implicitWidth: 1280
    implicitHeight: 760

    // Width-class changes move with the standard spring, check results with the hover ease-out;
    // with reduce motion on, both show at once.
    readonly property bool animatesChanges: animated && viewModel.animatesChanges

    // The layout's numbers, following the view model through the spring.
    property real margin: viewModel.margin
    property real columnSpacing: viewModel.columnSpacing
    property real headingToContent: viewModel.headingToContent
    property real dropZoneHeight: viewModel.dropZoneHeight
    // How far the title and the recents are in (1) or out (0): they enter and leave by fading
    // combined with a move from the top edge (title) or the bottom edge (recents).
    property real titlePresence: viewModel.showsTitle ? 1 : 0
    property real recentsPresence: viewModel.showsRecents ? 1 : 0

    component LayoutSpring: SpringAnimation {
        spring: Theme.quickSpring.spring
        damping: Theme.quickSpring.damping
        mass: Theme.quickSpring.mass
        epsilon: 0.25
    }
    component PresenceSpring: SpringAnimation {
        spring: Theme.quickSpring.spring
        damping: Theme.quickSpring.damping
        mass: Theme.quickSpring.mass
        epsilon: 0.005
    }
    Behavior on margin { enabled: dashboard.animatesChanges; LayoutSpring {} }
    Behavior on columnSpacing { enabled: dashboard.animatesChanges; LayoutSpring {} }
    Behavior on headingToContent { enabled: dashboard.animatesChanges; LayoutSpring {} }
    Behavior on dropZoneHeight { enabled: dashboard.animatesChanges; LayoutSpring {} }
    Behavior on titlePresence { enabled: dashboard.animatesChanges; PresenceSpring {} }
    Behavior on recentsPresence { enabled: dashboard.animatesChanges; PresenceSpring {} }

    Binding {
        target: dashboard.viewModel
        property: "windowWidth"
        value: dashboard.width
    }
    Binding {
        target: dashboard.viewModel
        property: "reduceMotion"
        value: dashboard.UiEnvironment.reduceMotion
    }
    Component.onCompleted: {
        viewModel.presenter = dashboard
        viewModel.appeared()
    }
    Component.onDestruction: viewModel.disappeared()

    Flickable {
        id: scroller
        objectName: "dashboardScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(content.implicitHeight + 2 * dashboard.margin, height)
        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: QuendaScrollBar {}

        ColumnLayout {
            id: content
            x: dashboard.margin
            y: dashboard.margin
            width: scroller.width - 2 * dashboard.margin
            spacing: 0

            // Header row.
            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                spacing: 12
                Text {
                    id: title
                    objectName: "dashboardTitle"
                    visible: opacity > 0
                    opacity: Math.max(0, Math.min(1, dashboard.titlePresence))
                    transform: Translate { y: -(1 - dashboard.titlePresence) * title.height }
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.largeTitleFontSize
                    font.bold: true
                    color: Theme.textPrimary
                    text: "Start"
                    Accessible.role: Accessible.Heading
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                // A session open under way, from a card, a picker or a recent.
                RowLayout {
                    objectName: "openingIndicator"
                    visible: dashboard.viewModel.showsOpening
                    spacing: 6
                    Accessible.role: Accessible.StaticText
                    Accessible.name: dashboard.viewModel.openingText
                    DeferredBusyIndicator {
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        running: parent.visible
                    }
                    Text {
                        objectName: "openingText"
                        Layout.maximumWidth: 420
                        font: Theme.subheadlineFont
                        color: Theme.textSecondary
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        text: dashboard.viewModel.openingText
                        textFormat: Text.PlainText
                    }
                }
                ConnectionCheckLabel {
                    objectName: "connectionCheckLabel"
                    visible: opacity > 0
                    opacity: dashboard.viewModel.showsCheckLabel ? 1 : 0
                    symbolName: dashboard.viewModel.checkSymbol
                    text: dashboard.viewModel.checkText
                    Behavior on opacity {
                        enabled: dashboard.animatesChanges
                        NumberAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
                    }
                }
                ProToolsStatusRefreshButton {
                    objectName: "refreshButton"
                    model: dashboard.viewModel.refreshButton
                }
            }

            // The workflow columns: side by side when regular, stacked otherwise.
            GridLayout {
                objectName: "workflowColumns"
                // The columns and their cards carry the guided tour's anchors: its hub and steps
                // spotlight them from the frames they report.
                Layout.fillWidth: true
                flow: dashboard.viewModel.columnsSideBySide ? GridLayout.LeftToRight : GridLayout.TopToBottom
                columns: dashboard.viewModel.columnsSideBySide ? 5 : 1
                rows: dashboard.viewModel.columnsSideBySide ? 1 : 5
                columnSpacing: dashboard.columnSpacing
                rowSpacing: dashboard.columnSpacing

                StartWorkflowSection {
                    objectName: "startImportColumn"
                    OnboardingAnchor.name: "startImportColumn"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: "Import Audio"
                    subtitle: "Tracks are recognized, named and colored for you"
                    headingToContent: dashboard.headingToContent
                    ImportFilesRowView {
                        objectName: "workflowDropZone"
                        OnboardingAnchor.name: "workflowDropZone"
                        Layout.fillWidth: true
                        Layout.preferredHeight: dashboard.dropZoneHeight
                        animated: dashboard.animated
                        model: dashboard.viewModel.dropZone
                    }
                }
                DashboardDivider { vertical: dashboard.viewModel.columnsSideBySide }
                StartWorkflowSection {
                    objectName: "startOrganizeColumn"
                    OnboardingAnchor.name: "startOrganizeColumn"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: "Organize Session"
                    subtitle: "Rename, reorder and recolor tracks"
                    headingToContent: dashboard.headingToContent
                    CurrentSessionAction {
                        objectName: "organizePTStatus"
                        OnboardingAnchor.name: "organizePTStatus"
                        Layout.fillWidth: true
                        model: dashboard.viewModel.organizeCard
                    }
                    RowHomeView {
                        objectName: "organizeOpenSession"
                        OnboardingAnchor.name: "organizeOpenSession"
                        Layout.fillWidth: true
                        model: dashboard.viewModel.organizeRow
                    }
                }
                DashboardDivider { vertical: dashboard.viewModel.columnsSideBySide }
                StartWorkflowSection {
                    objectName: "startExportColumn"
                    OnboardingAnchor.name: "startExportColumn"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: "Export Deliverables"
                    subtitle: "Bounce stems and mixes"
                    headingToContent: dashboard.headingToContent
                    CurrentSessionAction {
                        objectName: "exportPTStatus"
                        OnboardingAnchor.name: "exportPTStatus"
                        Layout.fillWidth: true
                        model: dashboard.viewModel.exportCard
                    }
                    RowHomeView {
                        objectName: "exportOpenSession"
                        OnboardingAnchor.name: "exportOpenSession"
                        Layout.fillWidth: true
                        model: dashboard.viewModel.exportRow
                    }
                }
            }

            // Recents, in wide windows only.
            Item {
                visible: shelf.visible
                Layout.fillWidth: true
                Layout.preferredHeight: 32
                Layout.fillHeight: true
                Layout.minimumHeight: 32
            }
            RecentSessionsShelf {
                id: shelf
                objectName: "recentSessionsShelf"
                visible: opacity > 0
                opacity: Math.max(0, Math.min(1, dashboard.recentsPresence))
                transform: Translate { y: (1 - dashboard.recentsPresence) * shelf.height }
                Layout.fillWidth: true
                model: dashboard.viewModel.recents
            }
        }
    }

    // The prompt and the alert are made the first time they show, then kept: most starts never
    // show either, and the dashboard's first frame need not build them.
    component SheetSlot: Loader {
        id: slot
        property bool shows: false
        property bool made: false
        anchors.fill: parent
        visible: shows
        active: shows || made
        onLoaded: {
            made = true
            // Made shown, it takes the keys from the screen below as a shown sheet does.
            item.forceActiveFocus()
        }
    }
    SheetSlot {
        objectName: "proToolsPrompt"
        shows: dashboard.viewModel.showsProToolsPrompt
        sourceComponent: DashboardMessageSheet {
            title: dashboard.viewModel.promptTitle
            message: dashboard.viewModel.promptMessage
            confirmTitle: "Open Pro Tools"
            cancelTitle: "Cancel"
            onConfirmed: dashboard.viewModel.confirmProToolsPrompt()
            onCancelled: dashboard.viewModel.cancelProToolsPrompt()
        }
    }
    SheetSlot {
        objectName: "errorAlert"
        shows: dashboard.viewModel.showsError
        sourceComponent: DashboardMessageSheet {
            title: dashboard.viewModel.errorTitle
            message: dashboard.viewModel.errorMessage
            confirmTitle: "OK"
            onConfirmed: dashboard.viewModel.dismissError()
            onCancelled: dashboard.viewModel.dismissError()
        }
    }
}
