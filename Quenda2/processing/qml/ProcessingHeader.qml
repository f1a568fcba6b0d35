import QtQuick
import Quenda.UI
import Quenda.Processing

// The top of the queue screen: the title with the queue's status line, the overall progress
// while the queue runs, and the summary of the last run while it does not.
Column {
    id: header

    required property ProcessingViewModel viewModel
    property bool hasAppeared: false
    readonly property var metrics: viewModel.metrics
    readonly property bool reduceMotion: header.UiEnvironment.reduceMotion

    objectName: "processingHeader"
    spacing: metrics.headerSpacing
    opacity: hasAppeared ? 1 : 0

    Behavior on opacity {
        enabled: !header.reduceMotion
        NumberAnimation { duration: header.metrics.headerFadeMs; easing.type: Easing.OutCubic }
    }

    Column {
        width: parent.width
        spacing: header.metrics.titleSpacing

        Text {
            objectName: "processingTitle"
            width: parent.width
            text: header.viewModel.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.largeTitleFontSize
            font.weight: Font.Bold
            color: Theme.textPrimary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        // Counts up on every change, also while motion is reduced.
        ProcessingNumericText {
            objectName: "processingStatusLine"
            width: parent.width
            text: header.viewModel.statusLine
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            duration: header.metrics.shortEaseMs
        }
    }

    ProcessingReveal {
        objectName: "processingProgressRow"
        width: parent.width
        shown: header.viewModel.isProcessing
        duration: header.metrics.processingEaseMs

        Item {
            width: parent.width
            height: Math.max(bar.implicitHeight, percent.implicitHeight)

            EmberProgressBar {
                id: bar
                objectName: "overallProgress"
                anchors.left: parent.left
                anchors.right: percent.left
                anchors.rightMargin: header.metrics.progressSpacing
                anchors.verticalCenter: parent.verticalCenter
                value: header.viewModel.overallFraction
            }
            ProcessingNumericText {
                id: percent
                objectName: "processingPercent"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: implicitWidth
                text: header.viewModel.percentText
                font.family: Theme.monospacedBodyFont.family
                font.pixelSize: Theme.subheadlineFontSize
                color: Theme.textSecondary
                animated: !header.reduceMotion
                duration: header.metrics.shortEaseMs
            }
        }
    }

    ProcessingReveal {
        objectName: "summaryBannerSlot"
        width: parent.width
        shown: header.viewModel.showsSummaryBanner
        slides: true
        duration: header.metrics.processingEaseMs

        ProcessingSummaryBanner {
            width: parent.width
            viewModel: header.viewModel
        }
    }
}
