import QtQuick
import Quenda.UI
import Quenda.Notifications

// A custom notification's page, fitted into the space: zoomed out where the space is narrower
// than its design, as tall as the page reports (its design height until then), capped by the
// space. Where the web engine does not run, its title and summary stand in.
Item {
    id: root

    required property var notification
    property real spaceWidth: 0
    property real spaceHeight: 0

    signal openLink(url url)

    readonly property CustomNotificationModel model: customModel

    objectName: "customNotification"
    implicitWidth: customModel.frameWidth
    implicitHeight: customModel.frameHeight
    width: customModel.frameWidth
    height: customModel.frameHeight

    CustomNotificationModel {
        id: customModel
        notification: root.notification
        spaceWidth: root.spaceWidth
        spaceHeight: root.spaceHeight
        onOpenLink: url => root.openLink(url)
    }

    Loader {
        id: page
        objectName: "customNotificationPage"
        anchors.fill: parent
        active: customModel.canShowPage
        visible: !customModel.webModel.pageFailed
        // Loaded by address: the web engine's module is loaded only when a page is shown.
        Component.onCompleted: {
            if (customModel.canShowPage)
                setSource("qrc:/qt/qml/Quenda/NotificationWebView/CustomNotificationWebView.qml",
                          {"model": customModel.webModel})
        }
    }

    Text {
        objectName: "customNotificationPlainText"
        visible: !customModel.canShowPage || customModel.webModel.pageFailed
        anchors.fill: parent
        anchors.margins: 20
        text: customModel.plainText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyFontSize
        color: Theme.textSecondary
    }
}
