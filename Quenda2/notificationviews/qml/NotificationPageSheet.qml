import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Notifications

// A custom notification as a large page in a modal sheet over the main window, with a round
// close button in its top trailing corner (also Escape). What closing means is the caller's. On
// the template with its own background and dimming, so that a content showing none yet does not
// load Quick Controls for it.
T.Popup {
    id: sheet

    required property var notification
    property bool hasWindowSize: false
    property size windowSize: Qt.size(0, 0)

    signal openLink(url url)
    signal closeRequested()

    readonly property NotificationPageSheetModel model: sheetModel

    objectName: "notificationPageSheet"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    padding: 0
    width: sheetModel.sheetWidth
    height: sheetModel.sheetHeight
    closePolicy: T.Popup.NoAutoClose

    NotificationPageSheetModel {
        id: sheetModel
        notification: sheet.notification
        hasWindowSize: sheet.hasWindowSize
        windowSize: sheet.windowSize
        onCloseRequested: sheet.closeRequested()
        onOpenLink: url => sheet.openLink(url)
    }

    T.Overlay.modal: Rectangle {
        color: Theme.withOpacity("black", 0.35)
    }

    background: Rectangle {
        color: Theme.windowBackground
        radius: Theme.dialogCornerRadius
        border.color: Theme.separator
        border.width: 1
    }

    contentItem: Item {
        clip: true

        // The page fills the sheet at its natural size. Loaded by address: the web engine's
        // module is loaded only when a page is shown.
        Loader {
            id: page
            objectName: "pageSheetPage"
            anchors.fill: parent
            active: sheetModel.showsPage && sheetModel.canShowPage
            onActiveChanged: load()
            Component.onCompleted: load()
            function load() {
                if (active && !item)
                    setSource("qrc:/qt/qml/Quenda/NotificationWebView/CustomNotificationWebView.qml",
                              {"model": sheetModel.webModel})
            }
        }
        Text {
            objectName: "pageSheetPlainText"
            visible: sheetModel.showsPage && (!sheetModel.canShowPage || sheetModel.webModel.pageFailed)
            anchors.fill: parent
            anchors.margins: 40
            text: sheetModel.plainText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyFontSize
            color: Theme.textSecondary
        }

        T.Button {
            objectName: "pageSheetCloseButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 14
            width: 24
            height: 24
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            onClicked: sheetModel.close()
            Accessible.name: sheetModel.closeLabel
            // The templates' attached tooltip: the style's one is made on its first show.
            T.ToolTip.visible: hovered
            T.ToolTip.text: sheetModel.closeLabel
            T.ToolTip.delay: Theme.toolTipDelay
            contentItem: Text {
                text: Theme.symbol("xmark")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: width / 2
                color: Theme.ultraThinMaterial
            }
        }
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: sheet.visible
        onActivated: sheetModel.close()
    }
}
