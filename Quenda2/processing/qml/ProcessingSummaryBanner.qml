import QtQuick
import Quenda.UI
import Quenda.Processing

// The summary of the last run: a seal, the queue's one-line summary and a close button, on the
// rounded material.
Item {
    id: banner

    required property ProcessingViewModel viewModel
    readonly property var metrics: viewModel.metrics

    objectName: "summaryBanner"
    implicitHeight: line.implicitHeight + 2 * metrics.bannerVerticalPadding

    SurfaceFill {
        color: Theme.barMaterial
        kind: SurfaceKinds.RoundedRect
        cornerRadius: banner.metrics.bannerCornerRadius
        cornerStyle: SurfaceKinds.Continuous
    }

    Row {
        id: line
        x: banner.metrics.bannerHorizontalPadding
        y: banner.metrics.bannerVerticalPadding
        width: banner.width - 2 * banner.metrics.bannerHorizontalPadding
        spacing: banner.metrics.bannerSpacing

        Text {
            id: seal
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol("checkmark.seal")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.title3FontSize
            color: Theme.textSecondary
        }
        Text {
            objectName: "summaryText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, line.width - seal.width - dismiss.width - 2 * line.spacing
                            - banner.metrics.bannerMinimumSpacer)
            text: banner.viewModel.summaryText
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textPrimary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Item {
            width: banner.metrics.bannerMinimumSpacer
            height: 1
        }
        ProcessingIconButton {
            id: dismiss
            objectName: "summaryDismissButton"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "xmark"
            symbolSize: Theme.bodyFontSize
            symbolColor: Theme.textSecondary
            Accessible.name: banner.viewModel.texts.dismissSummary
            onClicked: banner.viewModel.dismissSummary()
        }
    }
}
