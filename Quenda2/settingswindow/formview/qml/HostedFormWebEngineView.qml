import QtQuick
import QtWebEngine
import Quenda.Settings

// The web view of a hosted form, in the form service's own persistent profile. Made only once the
// model has started the web engine (HostedFormView): every object of this file is the engine's.
Item {
    id: root
    required property EmbeddedFormModel model

    // The form service's cookies and storage last from one run to the next.
    WebEngineProfile {
        id: formProfile
        storageName: "HostedForms"
        offTheRecord: false
    }

    WebEngineView {
        id: webView
        objectName: "hostedFormWebView"
        anchors.fill: parent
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
