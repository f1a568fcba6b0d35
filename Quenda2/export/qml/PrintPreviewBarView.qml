import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import Quenda.UI
import Quenda.Export

// The strip under the row of the print being previewed: a status line while the preview is set
// up, finds nothing to play or cannot reach Pro Tools; once ready, the envelope with its playhead
// (a click in it moves playback there), the clock and the stop button. Redrawn on every display
// frame only while the preview plays. Everything comes from the list's preview controller.
Item {
    id: bar

    property PrintPreviewController controller: null
    property bool isSetSoloExport: true
    readonly property PrintPreviewBarModel viewModel: barModel

    // The stop button: the row folds the bar, then closes the preview.
    signal closeRequested()

    objectName: "previewBar"
    implicitWidth: 25 + Math.max(transport.implicitWidth, status.implicitWidth)
    implicitHeight: 12 + Math.max(30, barModel.showsTransport ? transport.implicitHeight
                                      : barModel.showsStatus ? status.implicitHeight : 0)

    PrintPreviewBarModel {
        id: barModel
        controller: bar.controller
        isSetSoloExport: bar.isSetSoloExport
    }

    FrameAnimation {
        running: barModel.isPlaying
        onTriggered: barModel.frameTick()
    }

    Item {
        id: content
        x: 25
        y: 12
        width: Math.max(bar.width - 25, 0)
        height: Math.max(30, bar.height - 12)

        Row {
            id: status
            objectName: "previewStatus"
            visible: barModel.showsStatus
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Basic.BusyIndicator {
                objectName: "previewSpinner"
                visible: barModel.showsSpinner
                running: visible
                width: 16
                height: 16
                padding: 0
                palette.dark: Theme.textSecondary
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
            Text {
                objectName: "previewStatusText"
                anchors.verticalCenter: parent.verticalCenter
                text: barModel.statusText
                textFormat: Text.PlainText
                font: Theme.subheadlineFont
                color: Theme.textSecondary
            }
        }

        Item {
            id: transport
            objectName: "previewTransport"
            visible: barModel.showsTransport
            anchors.fill: parent
            implicitWidth: clock.implicitWidth + stop.implicitWidth + 24 + 60
            implicitHeight: 30

            PrintPreviewBarEnvelope {
                id: envelope
                objectName: "previewEnvelope"
                visible: barModel.showsEnvelope
                anchors.left: parent.left
                anchors.right: clock.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                height: 30
                envelope: barModel.envelope
                progress: barModel.progress
                showsPlayhead: barModel.showsPlayhead

                // A plain click counts; only the release acts, wherever it lands.
                MouseArea {
                    objectName: "previewScrubArea"
                    anchors.fill: parent
                    onReleased: (mouse) => barModel.scrubAt(mouse.x, width)
                }
            }
            Text {
                objectName: "previewEmptyEnvelopeText"
                visible: !barModel.showsEnvelope
                anchors.left: parent.left
                anchors.right: clock.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: barModel.emptyEnvelopeText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.subheadlineFont
                color: Theme.textSecondary
            }
            Text {
                id: clock
                objectName: "previewClock"
                anchors.right: stop.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: barModel.clockText
                textFormat: Text.PlainText
                font.family: Theme.monospacedBodyFont.family
                font.pixelSize: Theme.captionFontSize
                color: Theme.textSecondary
            }
            PrintSettingsIconButton {
                id: stop
                objectName: "previewStopButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbolName: barModel.stopSymbol
                help: barModel.stopHelp
                symbolSize: 14
                onClicked: bar.closeRequested()
            }
        }
    }
}
