import QtQuick
import Quenda.UI
import QtQuick.Layouts

// The bar above the workflow screens in the panel chrome: the queue button, a flexible spacer,
// the prints actions, the routing actions, the owner's accessory and the settings button. What
// shows and what each button does come from PanelTopBarModel.
Item {
    id: bar

    property alias queue: barModel.queue
    // The owner's way to the processing screen, a function; without it there is no queue button.
    property alias queueAction: barModel.queueAction
    property alias isViewingQueue: barModel.isViewingQueue
    property alias showsPrintsActions: barModel.showsPrintsActions
    property alias showsRoutingActions: barModel.showsRoutingActions
    property alias exportSource: barModel.exportSource
    property alias importSource: barModel.importSource
    property alias engine: barModel.engine
    property alias onboardingOnScreen: barModel.onboardingOnScreen
    // The export screen's button that deletes the selected prints, placed after the refresh.
    property Component deleteSelectedPrintsButton: null
    // The owner's extra controls, before the settings button.
    property Component accessory: null
    readonly property PanelTopBarModel viewModel: barModel

    signal settingsRequested()

    implicitWidth: row.implicitWidth + 2 * barModel.horizontalPadding
    implicitHeight: row.implicitHeight + 2 * barModel.verticalPadding

    PanelTopBarModel {
        id: barModel
        onSettingsRequested: bar.settingsRequested()
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: barModel.horizontalPadding
        anchors.rightMargin: barModel.horizontalPadding
        anchors.topMargin: barModel.verticalPadding
        anchors.bottomMargin: barModel.verticalPadding
        spacing: barModel.spacing

        QueueToolbarButton {
            objectName: "queueButton"
            visible: barModel.showsQueueButton
            viewModel: barModel.queueButton
        }

        Item {
            objectName: "barSpacer"
            Layout.fillWidth: true
            Layout.minimumWidth: barModel.minimumSpacerLength
        }

        RefreshExportButton {
            objectName: "refreshButton"
            visible: barModel.showsPrintsActions
            viewModel: barModel.refreshButton
        }
        Loader {
            objectName: "deleteSelectedPrints"
            active: barModel.showsPrintsActions && bar.deleteSelectedPrintsButton !== null
            visible: active
            sourceComponent: bar.deleteSelectedPrintsButton
        }
        Rectangle {
            objectName: "printsDivider"
            visible: barModel.showsPrintsActions
            implicitWidth: 1
            implicitHeight: barModel.dividerHeight
            color: Theme.separator
        }

        RoutingSelectionCounter {
            objectName: "selectionCounter"
            visible: barModel.showsSelectionCounter
            viewModel: barModel.selectionCounter
        }
        SelectAllRoutingButton {
            objectName: "selectAllButton"
            visible: barModel.showsRoutingActions
            viewModel: barModel.selectAllButton
        }
        AssignBusMenu {
            objectName: "assignBusButton"
            visible: barModel.showsRoutingActions
            viewModel: barModel.assignBusMenu
        }
        Rectangle {
            objectName: "routingDivider"
            visible: barModel.showsRoutingActions
            implicitWidth: 1
            implicitHeight: barModel.dividerHeight
            color: Theme.separator
        }

        Loader {
            objectName: "accessory"
            active: bar.accessory !== null
            visible: active
            sourceComponent: bar.accessory
        }

        SettingsToolbarButton {
            objectName: "settingsButton"
            viewModel: barModel.settingsButton
        }
    }
}
