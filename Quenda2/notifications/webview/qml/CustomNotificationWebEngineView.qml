import QtQuick
import QtWebEngine
import QtWebChannel
import Quenda.UI
import Quenda.NotificationWebView

// The web view of a custom notification's page. Every decision (what to load, when to load
// again, which navigation goes on, which link leaves the page) is the model's; this file carries
// it out.
Item {
    id: root

    required property CustomNotificationWebViewModel model

    implicitWidth: 480
    implicitHeight: 360

    WebChannel {
        id: channel
    }

    WebEngineView {
        id: webView
        objectName: "notificationWebView"
        anchors.fill: parent
        backgroundColor: Theme.windowBackground
        webChannel: channel
        // The channel lives in the script world of our own page script only: scripts of the
        // notification's HTML run in the main world and cannot reach the handler.
        webChannelWorld: WebEngineScript.ApplicationWorld
        settings.javascriptCanOpenWindows: false
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        settings.focusOnNavigationEnabled: false
        // What the notification's page writes to its console is the page's business, not the
        // program's warnings. A reply of the channel that reaches a page loaded after the one
        // that asked also ends there, harmlessly.
        onJavaScriptConsoleMessage: (level, message, lineNumber, sourceID) => {}

        onLoadingChanged: function (loading) {
            // A failed load of the page itself (not of a navigation the view refused).
            if (loading.status === WebEngineView.LoadFailedStatus
                    && (loading.url === root.model.pageURL || loading.url.toString().startsWith("data:")))
                root.model.pageFailedToShow()
        }
        onRenderProcessTerminated: function (status, exitCode) {
            root.model.pageFailedToShow()
        }

        onNavigationRequested: function (request) {
            const linkActivated = request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation
            if (root.model.acceptNavigation(request.url, linkActivated, request.isMainFrame))
                request.accept()
            else
                request.reject()
        }
        onNewWindowRequested: function (request) {
            // Not opened in any view: the request is refused.
            root.model.refuseNewWindow(request.requestedUrl)
        }
        // No magnification of the user's own: the page zoom is the model's.
        onZoomFactorChanged: {
            if (zoomFactor !== root.model.zoom && !isNaN(root.model.zoom))
                zoomFactor = root.model.zoom
            root.model.pageZoomChanged(zoomFactor)
        }
    }

    // Sees every real press in the view without taking it (a passive grab): the links it leads to
    // may leave the page for a moment.
    Item {
        anchors.fill: webView
        z: 1
        PointHandler {
            acceptedButtons: Qt.AllButtons
            onActiveChanged: if (active) root.model.pressed()
        }
    }

    Connections {
        target: root.model
        function onLoadRequested(html, page, script, zoom) {
            webView.userScripts.clear()
            const pageScript = WebEngine.script()
            pageScript.name = root.model.messageHandlerName
            pageScript.sourceCode = script
            pageScript.injectionPoint = WebEngineScript.DocumentReady
            pageScript.worldId = WebEngineScript.ApplicationWorld
            pageScript.runsOnSubFrames = false
            webView.userScripts.insert(pageScript)
            webView.zoomFactor = zoom
            if (html.length > 0)
                webView.loadHtml(html, "")
            else
                webView.url = page
        }
        function onZoomRequested(zoom) {
            webView.zoomFactor = zoom
        }
    }

    Component.onCompleted: {
        channel.registerObject(root.model.messageHandlerName, root.model.messageHandler)
        root.model.viewReady(webView.zoomFactor, webView.profile)
    }
    // The handler leaves with the view: no message reaches the model after it is gone.
    Component.onDestruction: {
        if (root.model)
            channel.deregisterObject(root.model.messageHandler)
    }
}
