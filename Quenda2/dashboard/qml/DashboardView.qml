import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Dashboard

// The dashboard: the header with the Pro Tools check, the Import, Organise and Export columns,
// and in wide windows the recent sessions. The view model decides every text and state.
Item {
    id: dashboard

    required property DashboardViewModel viewModel

    implicitWidth: 1280
    implicitHeight: 760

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
        contentHeight: Math.max(content.implicitHeight + 2 * dashboard.viewModel.margin, height)
        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: dashboard.viewModel.margin
            y: dashboard.viewModel.margin
            width: scroller.width - 2 * dashboard.viewModel.margin
            spacing: 0

            // Header row.
            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                spacing: 12
                Text {
                    objectName: "dashboardTitle"
                    visible: dashboard.viewModel.showsTitle
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.largeTitleFontSize
                    font.bold: true
                    color: Theme.textPrimary
                    text: "Start"
                    Accessible.role: Accessible.Heading
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                ConnectionCheckLabel {
                    objectName: "connectionCheckLabel"
                    visible: opacity > 0
                    opacity: dashboard.viewModel.showsCheckLabel ? 1 : 0
                    symbolName: dashboard.viewModel.checkSymbol
                    text: dashboard.viewModel.checkText
                    Behavior on opacity {
                        enabled: !dashboard.UiEnvironment.reduceMotion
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
                Layout.fillWidth: true
                flow: dashboard.viewModel.columnsSideBySide ? GridLayout.LeftToRight : GridLayout.TopToBottom
                columns: dashboard.viewModel.columnsSideBySide ? 5 : 1
                rows: dashboard.viewModel.columnsSideBySide ? 1 : 5
                columnSpacing: dashboard.viewModel.columnSpacing
                rowSpacing: dashboard.viewModel.columnSpacing

                StartWorkflowSection {
                    objectName: "startImportColumn"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: "Import Audio"
                    subtitle: "Tracks are recognized, named and colored for you"
                    headingToContent: dashboard.viewModel.headingToContent
                    ImportFilesRowView {
                        objectName: "workflowDropZone"
                        Layout.fillWidth: true
                        Layout.preferredHeight: dashboard.viewModel.dropZoneHeight
                        model: dashboard.viewModel.dropZone
                    }
                }
                DashboardDivider { vertical: dashboard.viewModel.columnsSideBySide }
                StartWorkflowSection {
                    objectName: "startOrganizeColumn"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: "Organize Session"
                    subtitle: "Rename, reorder and recolor tracks"
                    headingToContent: dashboard.viewModel.headingToContent
                    CurrentSessionAction {
                        objectName: "organizePTStatus"
                        Layout.fillWidth: true
                        model: dashboard.viewModel.organizeCard
                    }
                    RowHomeView {
                        objectName: "organizeOpenSession"
                        Layout.fillWidth: true
                        model: dashboard.viewModel.organizeRow
                    }
                }
                DashboardDivider { vertical: dashboard.viewModel.columnsSideBySide }
                StartWorkflowSection {
                    objectName: "startExportColumn"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: "Export Deliverables"
                    subtitle: "Bounce stems and mixes"
                    headingToContent: dashboard.viewModel.headingToContent
                    CurrentSessionAction {
                        objectName: "exportPTStatus"
                        Layout.fillWidth: true
                        model: dashboard.viewModel.exportCard
                    }
                    RowHomeView {
                        objectName: "exportOpenSession"
                        Layout.fillWidth: true
                        model: dashboard.viewModel.exportRow
                    }
                }
            }

            // Recents, in wide windows only.
            Item {
                visible: dashboard.viewModel.showsRecents
                Layout.fillWidth: true
                Layout.preferredHeight: 32
                Layout.fillHeight: true
                Layout.minimumHeight: 32
            }
            RecentSessionsShelf {
                objectName: "recentSessionsShelf"
                visible: dashboard.viewModel.showsRecents
                Layout.fillWidth: true
                model: dashboard.viewModel.recents
            }
        }
    }

    DashboardMessageSheet {
        objectName: "proToolsPrompt"
        anchors.fill: parent
        visible: dashboard.viewModel.showsProToolsPrompt
        title: dashboard.viewModel.promptTitle
        message: dashboard.viewModel.promptMessage
        confirmTitle: "Open Pro Tools"
        cancelTitle: "Cancel"
        onConfirmed: dashboard.viewModel.confirmProToolsPrompt()
        onCancelled: dashboard.viewModel.cancelProToolsPrompt()
    }
    DashboardMessageSheet {
        objectName: "errorAlert"
        anchors.fill: parent
        visible: dashboard.viewModel.showsError
        title: dashboard.viewModel.errorTitle
        message: dashboard.viewModel.errorMessage
        confirmTitle: "OK"
        onConfirmed: dashboard.viewModel.dismissError()
        onCancelled: dashboard.viewModel.dismissError()
    }
}
