import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Processing

// Under a job row's header, lined up with its title: the live progress of a running job, the
// outcome line of a completed one (with "Retry routing" when routes failed), the message of a
// failed one; nothing for a queued or cancelled job.
Item {
    id: section

    // The QueueJobRowView this belongs to (named as an Item: the row is made of these parts).
    required property Item row
    readonly property var metrics: row.metrics
    readonly property int kind: row.statusKind
    readonly property real topPadding: kind === QueueJobRowStatus.Running ? metrics.runningTopPadding
                                       : kind === QueueJobRowStatus.Completed || kind === QueueJobRowStatus.Failed
                                         ? metrics.outcomeTopPadding : 0

    objectName: "jobOutcomeSection"
    // The loader's height, which follows its item's: a wrapped text lays itself out when its
    // height is first asked for, which inside this binding would change what it reads.
    implicitHeight: loader.item ? topPadding + loader.implicitHeight : 0
    clip: true

    Behavior on implicitHeight {
        enabled: !section.row.reduceMotion
        NumberAnimation { duration: section.metrics.shortEaseMs; easing.type: Easing.OutCubic }
    }

    Loader {
        id: loader
        x: section.metrics.rowContentIndent
        y: section.topPadding
        width: section.width - section.metrics.rowContentIndent
        sourceComponent: section.kind === QueueJobRowStatus.Running ? running
                         : section.kind === QueueJobRowStatus.Completed ? completed
                         : section.kind === QueueJobRowStatus.Failed ? failed : null
    }

    Component {
        id: running
        OperationProgressHeader {
            objectName: "jobProgress"
            phase: section.row.progressPhase
            fraction: section.row.progressFraction
            elaboration: section.row.texts.runningElaboration
        }
    }

    Component {
        id: completed
        Row {
            objectName: "jobOutcome"
            spacing: section.metrics.outcomeSpacing

            Text {
                objectName: "outcomeSummary"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, section.width - section.metrics.rowContentIndent
                                - (retry.visible ? retry.width + parent.spacing : 0))
                text: section.row.outcomeSummary
                textFormat: Text.PlainText
                font: Theme.footnoteFont
                color: Theme.textSecondary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            ProcessingLabelButton {
                id: retry
                objectName: "jobRetryRoutingButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: section.row.showsRetryRouting
                isCompact: true
                font: Theme.subheadlineFont
                text: section.row.texts.retryRouting
                symbol: "arrow.clockwise"
                help: section.row.retryRoutingHelp
                onClicked: section.row.viewModel.retryRouting(section.row.jobId)
            }
        }
    }

    Component {
        id: failed
        Text {
            objectName: "failureMessage"
            text: section.row.failureMessage
            textFormat: Text.PlainText
            font: Theme.footnoteFont
            color: Theme.systemRed
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
