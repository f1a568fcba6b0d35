import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Content

// "Couldn't use that preset" with the export model's message; OK or any dismissal clears it.
Dialog {
    id: alert

    required property ContentViewModel viewModel

    modal: true
    anchors.centerIn: parent
    title: viewModel.presetAlertTitle
    padding: Theme.dialogPadding
    visible: viewModel.showsPresetAlert
    onClosed: if (viewModel.showsPresetAlert) viewModel.dismissPresetAlert()

    background: Rectangle {
        color: Theme.dialogBackground
        radius: Theme.dialogCornerRadius
    }
    header: Text {
        text: alert.title
        textFormat: Text.PlainText
        font: Theme.headlineFont
        color: Theme.textPrimary
        padding: Theme.dialogPadding
        bottomPadding: 0
    }

    contentItem: Column {
        spacing: 16
        Text {
            objectName: "presetAlertMessage"
            width: 280
            wrapMode: Text.WordWrap
            text: alert.viewModel.presetAlertMessage
            textFormat: Text.PlainText
            font: Theme.bodyFont
            color: Theme.textSecondary
        }
        QuendaButton {
            objectName: "presetAlertOK"
            anchors.right: parent.right
            buttonStyle: ButtonStyleModel.SystemBordered
            text: "OK"
            onClicked: alert.viewModel.dismissPresetAlert()
        }
    }
}
