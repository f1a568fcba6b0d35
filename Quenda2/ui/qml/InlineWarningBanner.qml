import QtQuick
import QtQuick.Controls
import Quenda.UI

// A tinted box stacking several warnings, with an optional action button at its trailing edge.
// Without messages it shows nothing and takes no space, even when an action is given.
Item {
    id: root

    property var messages: []
    property InlineWarningAction action: null
    readonly property InlineWarningBannerModel viewModel: bannerModel

    InlineWarningBannerModel {
        id: bannerModel
        messages: root.messages
        action: root.action
    }

    // The natural width of the widest message, for a banner given no width of its own.
    property real widestMessageWidth: 0
    function measureMessages() {
        let widest = 0
        for (let i = 0; i < messageRows.count; ++i) {
            const row = messageRows.itemAt(i)
            if (row)
                widest = Math.max(widest, row.implicitWidth)
        }
        widestMessageWidth = widest
    }

    visible: bannerModel.isShown
    implicitWidth: bannerModel.isShown
                   ? 2 * bannerModel.padding + widestMessageWidth
                     + (bannerModel.showsAction ? bannerModel.spacing + actionButton.implicitWidth : 0)
                   : 0
    implicitHeight: bannerModel.isShown ? content.implicitHeight + 2 * bannerModel.padding : 0

    Rectangle {
        objectName: "bannerBackground"
        anchors.fill: parent
        radius: bannerModel.cornerRadius
        color: bannerModel.fill
        border.width: bannerModel.borderWidth
        border.color: bannerModel.borderColor
        antialiasing: true
    }

    Row {
        id: content
        x: bannerModel.padding
        y: bannerModel.padding
        width: Math.max(0, root.width - 2 * bannerModel.padding)
        spacing: bannerModel.spacing

        Column {
            id: messageStack
            objectName: "bannerMessages"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, content.width - (bannerModel.showsAction ? actionButton.width + content.spacing : 0))
            spacing: bannerModel.messageSpacing

            Repeater {
                id: messageRows
                model: bannerModel.messages
                onItemAdded: root.measureMessages()
                onItemRemoved: root.measureMessages()
                delegate: InlineWarningLabel {
                    required property string modelData
                    objectName: "bannerMessage"
                    width: messageStack.width
                    message: modelData
                    onImplicitWidthChanged: root.measureMessages()
                }
            }
        }

        SecondaryButtonStyleChoice {
            id: actionButton
            objectName: "bannerAction"
            anchors.verticalCenter: parent.verticalCenter
            visible: bannerModel.showsAction
            text: root.action ? root.action.title : ""
            // The small control size.
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineFontSize
            hoverEnabled: true
            onClicked: if (root.action) root.action.perform()

            ToolTip.visible: hovered && root.action !== null && root.action.help.length > 0
            ToolTip.text: root.action ? root.action.help : ""
            // The application's tooltip delay.
            ToolTip.delay: Theme.toolTipDelay
        }
    }
}
