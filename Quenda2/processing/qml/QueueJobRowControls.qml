import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Processing

// The trailing controls of a job row, each only while the row is given its action: Reopen,
// Reveal, the move arrows, Remove, Stop and the disclosure of the steps. The secondary ones
// recede until the pointer is over the row.
Row {
    id: controls

    // The QueueJobRowView this belongs to (named as an Item: the row is made of these parts).
    required property Item row
    readonly property var metrics: row.metrics
    readonly property var texts: row.texts

    spacing: metrics.rowControlsSpacing

    ProcessingIconButton {
        id: reopen
        objectName: "jobReopenButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: controls.row.offersResume
        width: implicitWidth
        implicitWidth: reopenLabel.implicitWidth
        help: controls.texts.reopenHelp
        Accessible.name: controls.texts.reopen
        onClicked: controls.row.viewModel.resume(controls.row.jobId)
        contentItem: Row {
            id: reopenLabel
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Theme.symbol("arrow.uturn.backward.circle.fill")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.subheadlineFontSize + 3
                color: Theme.ember
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: controls.texts.reopen
                textFormat: Text.PlainText
                font: Theme.subheadlineFont
                color: Theme.ember
            }
        }
    }

    ProcessingIconButton {
        objectName: "jobRevealButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: controls.row.canReveal
        width: controls.metrics.rowControlWidth
        symbol: "folder"
        help: controls.texts.revealHelp
        onClicked: controls.row.viewModel.reveal(controls.row.jobId)
    }

    Row {
        objectName: "jobMovePair"
        anchors.verticalCenter: parent.verticalCenter
        visible: controls.row.showsMovePair
        width: controls.metrics.movePairWidth
        spacing: controls.metrics.movePairSpacing
        opacity: controls.row.isHovering ? 1 : controls.metrics.restingMoveOpacity

        ProcessingIconButton {
            objectName: "jobMoveUp"
            width: (controls.metrics.movePairWidth - controls.metrics.movePairSpacing) / 2
            enabled: controls.row.offersMoveUp
            opacity: enabled ? 1 : controls.metrics.disabledArrowOpacity
            symbol: "arrow.up"
            symbolSize: Theme.captionFontSize + 2
            help: controls.texts.moveUpHelp
            onClicked: controls.row.viewModel.moveUp(controls.row.jobId)
        }
        ProcessingIconButton {
            objectName: "jobMoveDown"
            width: (controls.metrics.movePairWidth - controls.metrics.movePairSpacing) / 2
            enabled: controls.row.offersMoveDown
            opacity: enabled ? 1 : controls.metrics.disabledArrowOpacity
            symbol: "arrow.down"
            symbolSize: Theme.captionFontSize + 2
            help: controls.texts.moveDownHelp
            onClicked: controls.row.viewModel.moveDown(controls.row.jobId)
        }
    }

    ProcessingIconButton {
        objectName: "jobRemoveButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: controls.row.offersRemove
        width: controls.metrics.rowControlWidth
        opacity: controls.row.isHovering ? 1 : controls.metrics.restingRemoveOpacity
        symbol: "xmark.circle.fill"
        symbolColor: Theme.textTertiary
        help: controls.texts.removeHelp
        onClicked: controls.row.viewModel.remove(controls.row.jobId)
    }

    ProcessingIconButton {
        objectName: "jobStopButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: controls.row.statusKind === QueueJobRowStatus.Running && controls.row.offersStop
        width: controls.metrics.rowControlWidth
        opacity: controls.row.isHovering ? 1 : controls.metrics.restingStopOpacity
        symbol: "stop.circle.fill"
        help: controls.texts.stopHelp
        onClicked: controls.row.viewModel.requestStop(controls.row.jobId)
    }

    ProcessingIconButton {
        objectName: "jobDisclosure"
        anchors.verticalCenter: parent.verticalCenter
        visible: controls.row.hasSteps
        width: controls.metrics.rowControlWidth
        symbol: "chevron.right"
        Accessible.name: controls.row.disclosureLabel
        onClicked: controls.row.viewModel.toggleExpanded(controls.row.jobId)
        contentItem: Text {
            text: Theme.symbol("chevron.right")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.title3FontSize + 2
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            rotation: controls.row.isExpanded ? 90 : 0
            Behavior on rotation {
                enabled: !controls.row.reduceMotion
                SpringAnimation {
                    spring: Theme.quickSpring.spring
                    damping: Theme.quickSpring.damping
                    mass: Theme.quickSpring.mass
                    epsilon: 0.25
                }
            }
        }
    }
}
