import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Content
import Quenda.Dashboard
import Quenda.Export
import Quenda.Processing
import Quenda.Notifications

// The main window's content once signed in: the toolbar, the one screen shown, the commit toast
// and the preset alert, with the tour and the notification popups laid over them when those
// plug in. Everything it shows and decides comes from ContentViewModel.
Item {
    id: root

    required property ContentViewModel viewModel
    // The dashboard screen, given `viewModel`. The dashboard module's own screen takes the
    // placeholder's place here once it exists.
    property Component dashboardScreen: root.viewModel.dashboard !== null ? dashboardView : dashboardPlaceholder
    // Laid over every screen: the notification popups (shown only while `viewModel.canPresentPopup`)
    // and the guided tour's views. None until those arrive.
    property Component notificationPresenter: storePresenter
    // A question of the host is up: due notification popups wait for it to be answered.
    property bool holdsPopups: false
    property Component tourOverlay: null
    // The tour's layer over the print editor sheet, given the editor as `editor`.
    property Component printEditorTourLayer: null
    // The notification bell of the toolbar.
    property Component notificationBell: null

    objectName: "contentView"
    implicitWidth: viewModel.idealContentWidth
    implicitHeight: viewModel.idealContentHeight
    UiEnvironment.homeExit: viewModel.homeExit
    UiEnvironment.usesPanelChrome: false

    Binding {
        target: root.viewModel
        property: "reduceMotion"
        value: root.UiEnvironment.reduceMotion
    }

    // A screen change under a still pointer leaves the tooltip of what was clicked open (the
    // attached tooltips share one popup, which outlives the item that opened it): close it.
    Connections {
        target: root.viewModel
        function onCurrentScreenChanged() {
            root.closeToolTip()
        }
    }
    function closeToolTip() {
        T.ToolTip.toolTip.close()
    }

    onWidthChanged: viewModel.updateLayoutWidth(width)
    Component.onCompleted: {
        viewModel.updateLayoutWidth(width)
        viewModel.appeared()
        presetAlert.make()
    }
    Component.onDestruction: viewModel.disappeared()

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    ContentToolbar {
        id: toolbar
        objectName: "contentToolbar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        content: root.viewModel
        notificationBell: root.notificationBell
    }

    Item {
        id: screens
        objectName: "contentScreens"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: toolbar.bottom
        anchors.bottom: parent.bottom
        clip: true

        ContentScreenSlot {
            objectName: "dashboardSlot"
            anchors.fill: parent
            viewModel: root.viewModel
            screen: ContentScreen.Dashboard
            content: root.dashboardScreen
            z: 0
        }
        ContentScreenSlot {
            objectName: "sessionSlot"
            anchors.fill: parent
            viewModel: root.viewModel
            // Organise and import are one screen over the same editor.
            screen: ContentScreen.Organize
            // The screens past the dashboard are loaded by address when first shown, so that the
            // window's first frame loads none of their types.
            source: Qt.resolvedUrl("ImportationSessionView.qml")
            // Which of the two the slot was built for: it is built afresh on each arrival.
            sourceProperties: function() {
                return { "viewModel": root.viewModel,
                         "isImport": root.viewModel.currentScreen === ContentScreen.Import }
            }
            z: 1
        }
        ContentScreenSlot {
            objectName: "exportSlot"
            anchors.fill: parent
            viewModel: root.viewModel
            screen: ContentScreen.Export
            source: "qrc:/qt/qml/Quenda/Export/ExportSessionView.qml"
            sourceProperties: function() {
                return { "host": root.viewModel.exportScreen, "printEditorTourLayer": root.printEditorTourLayer }
            }
            z: 1
        }
        ContentScreenSlot {
            id: processingSlot
            objectName: "processingSlot"
            anchors.fill: parent
            viewModel: root.viewModel
            screen: ContentScreen.Processing
            source: "qrc:/qt/qml/Quenda/Processing/ProcessingView.qml"
            sourceProperties: function() {
                return { "queue": root.viewModel.queue, "offersBack": root.viewModel.hasQueueReturn }
            }
            z: 1
        }
        // Back only while the content remembers the screen the queue was opened from.
        Binding {
            target: processingSlot.item
            property: "offersBack"
            value: root.viewModel.hasQueueReturn
            when: processingSlot.item !== null
        }
        Connections {
            target: processingSlot.item
            function onBackRequested() { root.viewModel.returnFromQueue() }
            function onResumeRequested(jobID) { root.viewModel.resumeQueuedJob(jobID) }
            function onHomeRequested() { root.viewModel.writeScreenFromQueue(ContentScreen.Dashboard, true) }
        }
    }

    CommitToast {
        objectName: "commitToast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        shown: root.viewModel.hasCommitMessage
        message: root.viewModel.commitMessage
        onDismissed: root.viewModel.dismissCommitMessage()
    }

    Loader {
        objectName: "notificationPresenter"
        anchors.fill: parent
        active: root.notificationPresenter !== null
        sourceComponent: root.notificationPresenter
    }

    Loader {
        id: tourLayer
        objectName: "tourOverlay"
        anchors.fill: parent
        active: root.tourOverlay !== null
        sourceComponent: root.tourOverlay
        // The tour's veil takes every click but those on the toolbar's end-onboarding button,
        // the one way out of the tour by mouse. The mask only keeps events from the overlay's
        // items where it leaves a hole; the clip is what makes it apply to them.
        clip: true
        containmentMask: QtObject {
            function contains(point: point): bool {
                const button = toolbar.endOnboardingButton
                return !button.visible || !button.contains(button.mapFromItem(tourLayer, point))
            }
        }
    }

    // The preset alert, a Quick Controls dialog, is made the first time there is one to show and
    // kept: most sessions never see it, and it would load the style before the first frame. It
    // centres itself on this loader, which covers the content as the content did.
    Loader {
        id: presetAlert
        anchors.fill: parent

        function make() {
            if (item === null && root.viewModel.showsPresetAlert)
                setSource(Qt.resolvedUrl("PresetErrorAlert.qml"), { objectName: "presetAlert", viewModel: root.viewModel })
        }
    }
    Binding {
        target: presetAlert.item
        property: "viewModel"
        value: root.viewModel
        when: presetAlert.item !== null
    }
    Connections {
        target: root.viewModel
        function onPresetErrorChanged() { presetAlert.make() }
    }

    Component {
        id: storePresenter
        NotificationPresenterLayer {
            store: root.viewModel.notifications
            canPresentPopup: root.viewModel.canPresentPopup
            holdsPopups: root.holdsPopups
            showsCustomPopupsBig: false
            onOpenLink: url => root.viewModel.openNotificationLink(url)
        }
    }

    Component {
        id: dashboardView
        HomeView {
            viewModel: root.viewModel.dashboard
        }
    }
    Component {
        id: dashboardPlaceholder
        DashboardScreenPlaceholder {
            viewModel: root.viewModel
        }
    }
}
