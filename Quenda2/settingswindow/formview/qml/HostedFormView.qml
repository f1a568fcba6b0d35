import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// A hosted form's page: hidden behind a spinner until it has loaded, then faded in; a failure
// panel with Try again over it when a load fails. Where each navigation may go, and what a load's
// outcome means, is the model's; this file carries it out.
Item {
    id: root
    required property EmbeddedFormModel model

    implicitWidth: 560
    implicitHeight: 480

    // The form's web view is made once the web engine has started, which opens the engine's
    // libraries with the first form a program shows; without the engine the form fails instead.
    Loader {
        objectName: "hostedFormWebLayer"
        anchors.fill: parent
        Component.onCompleted: {
            if (root.model.startWebView())
                setSource(Qt.resolvedUrl("HostedFormWebEngineView.qml"), { "model": root.model })
        }
    }

    BusyIndicator {
        objectName: "hostedFormSpinner"
        anchors.centerIn: parent
        width: 32
        height: 32
        visible: root.model.isLoading && !root.model.hasLoaded
        running: visible
    }

    ColumnLayout {
        objectName: "hostedFormFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        visible: root.model.failure.length > 0
        spacing: 12
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: Theme.symbol("wifi.exclamationmark")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: 28
            color: Theme.textSecondary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Couldn't load the bug report form."
            font: Theme.headlineFont
            color: Theme.textPrimary
        }
        Text {
            objectName: "hostedFormFailureText"
            Layout.fillWidth: true
            text: root.model.failure
            textFormat: Text.PlainText
            font: Theme.captionFont
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Button {
            objectName: "hostedFormRetry"
            Layout.alignment: Qt.AlignHCenter
            text: "Try again"
            onClicked: root.model.reload()
        }
    }
}
