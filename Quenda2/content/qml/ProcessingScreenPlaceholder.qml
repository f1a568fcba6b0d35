import QtQuick
import Quenda.UI
import Quenda.Content

// The queue screen until it arrives: the queued jobs, each reopenable, and the way back to the
// screen the queue was opened from.
ScreenPlaceholderFrame {
    id: screen

    required property ContentViewModel viewModel

    objectName: "processingPlaceholder"
    title: "Queue"
    detail: viewModel.queueJobTitles.length === 0 ? "No jobs in the queue." : ""
    body: Repeater {
        model: screen.viewModel.queueJobTitles
        delegate: Row {
            required property string modelData
            required property int index
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: modelData
                font: Theme.bodyFont
                color: Theme.textPrimary
            }
            QuendaButton {
                objectName: "reopenJob"
                buttonStyle: ButtonStyleModel.SystemBordered
                text: "Reopen"
                onClicked: screen.viewModel.resumeJobAt(index)
            }
        }
    }

    QuendaButton {
        objectName: "queueBackButton"
        visible: screen.viewModel.hasQueueReturn
        buttonStyle: ButtonStyleModel.SystemBordered
        text: "Back"
        onClicked: screen.viewModel.returnFromQueue()
    }
    QuendaButton {
        objectName: "queueHomeButton"
        buttonStyle: ButtonStyleModel.SystemBordered
        text: "Dashboard"
        onClicked: screen.viewModel.writeScreenFromQueue(ContentScreen.Dashboard)
    }
}
