import QtQuick
import Quenda.UI
import Quenda.Processing

// What the queue screen shows without jobs: the tray, a line on what the queue is for and the
// way back to the dashboard. It comes in like the first row of a list.
Item {
    id: empty

    required property ProcessingViewModel viewModel
    property bool hasAppeared: false
    readonly property var metrics: viewModel.metrics
    readonly property bool reduceMotion: empty.UiEnvironment.reduceMotion

    objectName: "processingEmptyState"

    Column {
        id: stack
        anchors.horizontalCenter: parent.horizontalCenter
        y: (empty.height - height) / 2 + (empty.hasAppeared || empty.reduceMotion ? 0 : empty.metrics.entranceOffset)
        spacing: empty.metrics.emptySpacing
        opacity: empty.hasAppeared ? 1 : 0

        Behavior on opacity {
            SequentialAnimation {
                PauseAnimation { duration: empty.metrics.entranceStaggerMs }
                NumberAnimation {
                    duration: empty.reduceMotion ? empty.metrics.reducedEntranceMs : Theme.entranceSpring.settlingDuration
                    easing.type: empty.reduceMotion ? Easing.InOutQuad : Easing.OutCubic
                }
            }
        }
        Behavior on y {
            enabled: !empty.reduceMotion && !empty.hasAppeared
            SequentialAnimation {
                PauseAnimation { duration: empty.metrics.entranceStaggerMs }
                NumberAnimation { duration: Theme.entranceSpring.settlingDuration; easing.type: Easing.OutCubic }
            }
        }

        Item {
            objectName: "emptyIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            width: empty.metrics.emptyIconSize
            height: empty.metrics.emptyIconSize

            SurfaceFill {
                color: Theme.withOpacity(Theme.textTertiary, empty.metrics.emptyIconFillOpacity)
                kind: SurfaceKinds.RoundedRect
                cornerRadius: empty.metrics.emptyIconCornerRadius
                cornerStyle: SurfaceKinds.Continuous
            }
            Text {
                anchors.centerIn: parent
                text: Theme.symbol("tray")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.largeTitleFontSize
                color: Theme.textSecondary
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: empty.metrics.emptyTextSpacing

            Text {
                objectName: "emptyTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: empty.viewModel.texts.emptyTitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title3FontSize
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Text {
                objectName: "emptyMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, empty.metrics.emptyMessageWidth)
                text: empty.viewModel.texts.emptyMessage
                textFormat: Text.PlainText
                font: Theme.subheadlineFont
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: home.implicitWidth
            height: home.implicitHeight + empty.metrics.emptyButtonTopPadding

            ProcessingLabelButton {
                id: home
                objectName: "backToHomeButton"
                y: empty.metrics.emptyButtonTopPadding
                text: empty.viewModel.texts.backToHome
                symbol: "house"
                onClicked: empty.viewModel.goHome()
            }
        }
    }
}
