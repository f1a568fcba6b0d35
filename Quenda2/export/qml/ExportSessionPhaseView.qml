import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// What the export screen shows until the session is read: a spinner with the line of the read,
// or the failure's title and message with "Try Again".
Item {
    id: phase

    required property ExportScreenController controller

    Column {
        objectName: "exportLoading"
        anchors.centerIn: parent
        spacing: 12
        visible: phase.controller.isLoading

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: phase.visible && phase.controller.isLoading
            width: 32
            height: 32
        }
        Text {
            objectName: "exportLoadingText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: phase.controller.loadingText
            textFormat: Text.PlainText
            font: Theme.bodyFont
            color: Theme.textSecondary
        }
    }

    Column {
        objectName: "exportFailure"
        anchors.centerIn: parent
        width: Math.min(420, phase.width - 48)
        spacing: 10
        visible: phase.controller.isFailed

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            font.family: Theme.iconFontFamily
            font.pixelSize: 28
            text: Theme.symbol("exclamationmark.triangle")
            textFormat: Text.PlainText
            color: Theme.systemYellow
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: phase.controller.failureTitle
            textFormat: Text.PlainText
            font: Theme.headlineFont
            color: Theme.textPrimary
        }
        Text {
            objectName: "exportFailureMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: phase.controller.failureMessage
            textFormat: Text.PlainText
            font: Theme.bodyFont
            color: Theme.textSecondary
        }
        QuendaButton {
            objectName: "exportRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            buttonStyle: ButtonStyleModel.SystemBordered
            text: phase.controller.retryLabel
            onClicked: phase.controller.retryLoad()
        }
    }
}
