import QtQuick
import Quenda.NotificationWebView

// The page of a custom notification. Its web view is made once the web engine has started, which
// opens the engine's libraries with the first page a program shows; without the engine the page
// cannot be shown and the host shows the notification's texts.
Item {
    id: root

    required property CustomNotificationWebViewModel model

    implicitWidth: 480
    implicitHeight: 360

    Loader {
        anchors.fill: parent
        Component.onCompleted: {
            if (root.model.startWebEngine())
                setSource(Qt.resolvedUrl("CustomNotificationWebEngineView.qml"), { "model": root.model })
            else
                root.model.pageFailedToShow()
        }
    }
}
