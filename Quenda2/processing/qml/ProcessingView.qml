import QtQuick
import Quenda.UI
import Quenda.Processing

// The processing screen: the queue's title and status line, the overall progress while it runs,
// the summary of the last run, the jobs (or the empty state), and the bottom bar over the bottom
// edge with Start or Stop, the queued count and "Clear finished"; the question before an import
// or organise job is stopped and the one before the queue makes Pro Tools switch sessions; the
// notice of a job's folder that could not be shown.
// Everything it shows and decides comes from ProcessingViewModel; reopening a job, going back and
// going home are its host's, asked for through the signals.
Item {
    id: view

    // The queue: a QueueManaging.
    required property QtObject queue
    // Whether the host remembers a screen to go back to: the bar then shows "Back".
    property bool offersBack: false
    readonly property ProcessingViewModel viewModel: screenModel
    // Whether the screen comes in with its entrance (the gallery draws it at rest).
    property bool animatesEntrance: true
    property bool hasAppeared: !animatesEntrance
    readonly property var metrics: screenModel.metrics

    signal resumeRequested(string jobID)
    signal backRequested()
    signal homeRequested()

    objectName: "processingView"
    implicitWidth: 1000
    implicitHeight: 640

    ProcessingViewModel {
        id: screenModel
        queue: view.queue
        backOffered: view.offersBack
        onResumeRequested: (jobID) => view.resumeRequested(jobID)
        onBackRequested: view.backRequested()
        onHomeRequested: view.homeRequested()
    }

    FirstAppear {
        onAppeared: view.hasAppeared = true
    }

    Item {
        id: frame
        anchors.fill: parent
        anchors.margins: view.metrics.screenPadding

        ProcessingHeader {
            id: header
            width: parent.width
            viewModel: screenModel
            hasAppeared: view.hasAppeared
        }

        Item {
            id: content
            objectName: "processingContent"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.topMargin: view.metrics.headerBottomSpacing
            anchors.bottom: parent.bottom

            ProcessingJobList {
                anchors.fill: parent
                viewModel: screenModel
                entering: view.animatesEntrance
                visible: opacity > 0
                opacity: screenModel.hasJobs ? 1 : 0
                Behavior on opacity {
                    NumberAnimation { duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic }
                }
            }
            ProcessingEmptyState {
                anchors.fill: parent
                viewModel: screenModel
                hasAppeared: view.hasAppeared
                visible: opacity > 0
                opacity: screenModel.hasJobs ? 0 : 1
                Behavior on opacity {
                    NumberAnimation { duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic }
                }
            }
        }
    }

    // Laid over the screen's bottom edge; the list keeps room for it at its end.
    BottomNavigationBarView {
        objectName: "processingBottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: screenModel.bottomBar
    }

    ProcessingConfirmDialog {
        objectName: "stopConfirmation"
        shown: screenModel.isConfirmingStop
        title: screenModel.stopConfirmationTitle
        message: screenModel.stopConfirmationMessage
        actionTitle: screenModel.texts.stop
        cancelTitle: screenModel.texts.keepRunning
        destructive: true
        actionObjectName: "stopConfirmationStop"
        cancelObjectName: "stopConfirmationKeepRunning"
        onAccepted: screenModel.confirmStop()
        onCancelled: screenModel.keepRunning()
        onDismissed: screenModel.keepRunning()
    }

    // Answered only by its buttons: the switch stays pending until the user decides.
    ProcessingConfirmDialog {
        objectName: "sessionSwitchPrompt"
        shown: screenModel.showsSessionSwitchPrompt
        title: screenModel.sessionSwitchTitle
        message: screenModel.sessionSwitchMessage
        actionTitle: screenModel.sessionSwitchOpenLabel
        cancelTitle: screenModel.texts.notNow
        dismissible: false
        actionObjectName: "sessionSwitchOpen"
        cancelObjectName: "sessionSwitchNotNow"
        onAccepted: screenModel.approveSessionSwitch()
        onCancelled: screenModel.declineSessionSwitch()
    }

    // Answered only by its buttons: the import waits until the user decides.
    ProcessingConfirmDialog {
        objectName: "unreadableFilesPrompt"
        shown: screenModel.showsUnreadableFilesPrompt
        title: screenModel.unreadableFilesTitle
        message: screenModel.unreadableFilesMessage
        actionTitle: screenModel.unreadableFilesImportLabel
        cancelTitle: screenModel.texts.stopImport
        dismissible: false
        actionObjectName: "unreadableFilesImport"
        cancelObjectName: "unreadableFilesStop"
        onAccepted: screenModel.leaveOutUnreadableFiles()
        onCancelled: screenModel.stopForUnreadableFiles()
    }

    ProcessingRevealNotice {
        viewModel: screenModel
    }
}
