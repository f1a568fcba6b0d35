import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Content
import Quenda.Notifications

// The main window's toolbar: the queue button, then, as the screen calls for them, the prints
// tools, the refresh, the routing tools and the end of the tour, then the bell and Settings.
Rectangle {
    id: bar

    required property ContentViewModel content
    // The bell of the toolbar; by default the store's bell, whose links go through the content's
    // one link handler.
    property Component notificationBell: null
    readonly property ContentToolbarModel model: toolbarModel
    // The way out of the tour, which the tour's veil lets clicks through to.
    readonly property Item endOnboardingButton: endOnboarding

    implicitHeight: 40
    color: Theme.windowBackground

    // A screen's tools are made the first time a screen shows them, then kept: the dashboard,
    // where a start lands, shows none of them.
    component ToolsSlot: Loader {
        property bool shows: false
        property bool made: false
        visible: shows
        active: shows || made
        onLoaded: made = true
    }

    ContentToolbarModel {
        id: toolbarModel
        content: bar.content
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        QueueToolbarButton {
            objectName: "queueButton"
            viewModel: QueueToolbarButtonModel {
                queue: bar.content.queue
                isViewingQueue: toolbarModel.isViewingQueue
                onTriggered: bar.content.openQueue()
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        ToolsSlot {
            objectName: "printTools"
            shows: toolbarModel.showsExportPrintTools
            sourceComponent: Row {
                spacing: 8

                ToolbarIconButton {
                    objectName: "selectAllPrints"
                    symbol: toolbarModel.selectAllSymbol
                    title: toolbarModel.selectAllTitle
                    toolTipText: toolbarModel.selectAllHelp
                    onClicked: toolbarModel.setAllPrintsSelected(!toolbarModel.allPrintsSelected)
                }
                ToolbarIconButton {
                    objectName: "deletePrints"
                    symbol: toolbarModel.deleteSymbol
                    title: toolbarModel.deleteTitle
                    isEnabled: toolbarModel.canDeletePrints
                    onClicked: toolbarModel.deleteSelectedPrints()
                }
                ToolbarDivider {}
            }
        }

        ToolsSlot {
            objectName: "refreshTools"
            shows: toolbarModel.showsRefreshButton
            sourceComponent: Row {
                spacing: 8

                RefreshExportButton {
                    objectName: "refreshButton"
                    viewModel: RefreshExportButtonModel {
                        source: bar.content.exportRefresh
                    }
                }
                ToolbarDivider {}
            }
        }

        ToolsSlot {
            objectName: "routingTools"
            shows: toolbarModel.showsRoutingTools
            sourceComponent: Row {
                spacing: 8

                RoutingSelectionCounter {
                    anchors.verticalCenter: parent.verticalCenter
                    viewModel: RoutingSelectionCounterModel {
                        source: bar.content.importRouting
                    }
                }
                SelectAllRoutingButton {
                    viewModel: SelectAllRoutingButtonModel {
                        source: bar.content.importRouting
                        engine: bar.content.engine
                    }
                }
                AssignBusMenu {
                    viewModel: AssignBusMenuModel {
                        source: bar.content.importRouting
                    }
                }
                ToolbarDivider {}
            }
        }

        QuendaButton {
            id: endOnboarding
            objectName: "endOnboardingButton"
            visible: toolbarModel.offersEndOnboarding
            buttonStyle: ButtonStyleModel.SystemBordered
            text: toolbarModel.endOnboardingTitle
            focusPolicy: Qt.NoFocus
            onClicked: toolbarModel.endOnboarding()
            Accessible.name: toolbarModel.endOnboardingAccessibilityLabel
            // The templates' attached tooltip: the style's one is made on its first show.
            T.ToolTip.visible: hovered
            T.ToolTip.text: toolbarModel.endOnboardingHelp
            T.ToolTip.delay: Theme.toolTipDelay
        }

        Loader {
            objectName: "notificationBell"
            active: toolbarModel.showsNotificationBell
            visible: active
            sourceComponent: bar.notificationBell !== null ? bar.notificationBell : storeBell
        }

        SettingsToolbarButton {
            objectName: "settingsButton"
            viewModel: SettingsToolbarButtonModel {
                onTriggered: bar.content.openSettings()
            }
        }
    }

    Component {
        id: storeBell
        NotificationBellButton {
            store: bar.content.notifications
            // The main window's content area: the room the popover and the page sheet fit into.
            availableSize: bar.Window.window ? Qt.size(bar.Window.window.width, bar.Window.window.height)
                                             : Qt.size(1250, 726)
            opensPagesBig: true
            fitsPagesToWindow: true
            onOpenLink: url => bar.content.openNotificationLink(url)
        }
    }
}
