import QtQuick
import Quenda.UI
import QtQuick.Templates as T

// The toolbar's queue button, in the bordered look: "Queue" and, while there is activity, its
// badge (a spinner, the failed count with a warning symbol, or the waiting count). All of it comes
// from QueueToolbarButtonModel.
QuendaBorderedStyle {
    id: control

    required property QueueToolbarButtonModel viewModel

    text: viewModel.title
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    inheritedForeground: viewModel.labelColor
    onClicked: viewModel.trigger()

    Behavior on inheritedForeground {
        ColorAnimation {
            duration: control.viewModel.highlightAnimationDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Theme.easeOutCurve
        }
    }

    Accessible.name: viewModel.accessibilityLabel
    // The templates' attached tooltip makes the style's one on its first show. The application's
    // tooltip delay.
    T.ToolTip.visible: hovered
    T.ToolTip.text: viewModel.toolTip
    T.ToolTip.delay: Theme.toolTipDelay

    contentItem: Row {
        spacing: control.viewModel.spacing

        Text {
            objectName: "queueTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.inheritedForeground
        }

        Item {
            id: badge
            objectName: "queueBadge"
            anchors.verticalCenter: parent.verticalCenter
            opacity: control.viewModel.hasActivity ? 1 : 0
            visible: opacity > 0
            implicitWidth: badgeContent.implicitWidth
            implicitHeight: badgeContent.implicitHeight
            Accessible.ignored: true

            Behavior on opacity {
                NumberAnimation {
                    duration: control.viewModel.activityAnimationDuration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Theme.easeOutCurve
                }
            }

            Row {
                id: badgeContent

                Item {
                    id: spinnerSlot
                    objectName: "queueSpinner"
                    visible: control.viewModel.showsSpinner
                    implicitWidth: control.viewModel.spinnerFrame
                    implicitHeight: control.viewModel.spinnerFrame

                    // The style's busy indicator, made the first time the queue processes and kept
                    // (a bar that has not spun yet loads no Quick Controls for it); it fades in as
                    // the queue starts, the first time too.
                    DeferredBusyIndicator {
                        anchors.fill: parent
                        scale: control.viewModel.spinnerScale
                        running: spinnerSlot.visible
                    }
                }

                Row {
                    objectName: "queueFailedBadge"
                    visible: control.viewModel.showsFailedCount
                    spacing: 2

                    Text {
                        objectName: "queueFailedCount"
                        anchors.verticalCenter: parent.verticalCenter
                        text: control.viewModel.failedText
                        textFormat: Text.PlainText
                        font: control.font
                        color: control.viewModel.failedColor
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Theme.symbol("exclamationmark.triangle.fill")
                        textFormat: Text.PlainText
                        font.family: Theme.iconFontFamily
                        font.pixelSize: Theme.captionFontSize
                        color: control.viewModel.failedColor
                    }
                }

                Text {
                    objectName: "queueWaitingCount"
                    visible: control.viewModel.showsWaitingCount
                    text: control.viewModel.waitingText
                    textFormat: Text.PlainText
                    font: control.font
                    color: control.inheritedForeground
                }
            }
        }
    }
}
