import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebEngine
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

    // The form service's cookies and storage last from one run to the next.
    WebEngineProfile {
        id: formProfile
        storageName: "HostedForms"
        offTheRecord: false
    }

    Loader {
        id: webLayer
        anchors.fill: parent
        active: root.model.url.toString().length > 0
        sourceComponent: WebEngineView {
            id: webView
            objectName: "hostedFormWebView"
            // The token this view last loaded for: Try again raises the model's.
            property int servedToken: -1

            opacity: root.model.hasLoaded ? 1 : 0
            Behavior on opacity {
                NumberAnimation {
                    duration: 250
                    easing.type: Easing.OutCubic
                }
            }
            profile: formProfile
            backgroundColor: root.model.pageBackground
            settings.localContentCanAccessFileUrls: false
            settings.localContentCanAccessRemoteUrls: false
            settings.focusOnNavigationEnabled: false
            // What the form's page writes to its console is the page's business.
            onJavaScriptConsoleMessage: (level, message, lineNumber, sourceID) => {}

            onNavigationRequested: function (request) {
                if (root.model.acceptNavigation(request.url, false))
                    request.accept()
                else
                    request.reject()
            }
            // A new window is never made here: a web address goes to the browser.
            onNewWindowRequested: function (request) {
                root.model.acceptNavigation(request.requestedUrl, true)
            }
            onLoadingChanged: function (loading) {
                switch (loading.status) {
                case WebEngineView.LoadStartedStatus:
                    root.model.loadStarted()
                    break
                case WebEngineView.LoadSucceededStatus:
                    root.model.loadFinished()
                    break
                case WebEngineView.LoadStoppedStatus:
                    root.model.loadFailed(loading.errorString, true)
                    break
                case WebEngineView.LoadFailedStatus:
                    // A navigation the model refused ends as an aborted load: nothing failed.
                    root.model.loadFailed(loading.errorString, loading.errorCode === -3)
                    break
                }
            }

            function serve() {
                if (servedToken === root.model.reloadToken)
                    return
                servedToken = root.model.reloadToken
                if (url === root.model.url)
                    reload()
                else
                    url = root.model.url
            }
            Connections {
                target: root.model
                function onChanged() {
                    webView.serve()
                }
            }
            Component.onCompleted: {
                const colours = WebEngine.script()
                colours.name = "pageBackground"
                colours.sourceCode = root.model.documentStartScript
                colours.injectionPoint = WebEngineScript.DocumentCreation
                colours.worldId = WebEngineScript.ApplicationWorld
                colours.runsOnSubFrames = false
                userScripts.insert(colours)
                serve()
            }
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
