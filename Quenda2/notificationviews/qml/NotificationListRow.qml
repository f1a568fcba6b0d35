import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Notifications

// One row of the notification list, with the divider above every row but the first. A custom
// row is one button that opens the notification; a standard row carries its call to action.
Column {
    id: row

    required property NotificationListModel list
    required property int index
    required property bool isCustom
    required property string title
    required property string summary
    required property bool isUnread
    required property bool showsCallToAction
    required property string callToActionTitle
    required property string rowToolTip
    required property bool isHovered
    required property bool showsDivider
    required property string accessibilityValue

    objectName: "notificationRow-" + index
    width: list.rowWidth

    Rectangle {
        visible: row.showsDivider
        width: parent.width
        height: 1
        color: Theme.separator
    }

    Item {
        width: parent.width
        height: rowContent.implicitHeight + 22

        Rectangle {
            anchors.fill: parent
            color: row.isHovered ? Theme.withOpacity(Theme.textPrimary, 0.05) : "transparent"
        }

        // The custom row's whole area opens it; the remove control and the call to action lie
        // above it and take their own clicks.
        T.Button {
            id: openArea
            objectName: "rowOpenButton"
            anchors.fill: parent
            visible: row.isCustom
            focusPolicy: Qt.NoFocus
            onClicked: row.list.open(row.index)
            background: Item {}
            Accessible.name: row.title
            Accessible.description: row.list.openAccessibilityHint
        }

        HoverHandler {
            enabled: row.isCustom
            onHoveredChanged: hovered ? row.list.pointerEntered(row.index) : row.list.pointerExited(row.index)
        }
        HoverHandler {
            id: rowHover
        }
        // The templates' attached tooltip: the style's one is made on its first show.
        T.ToolTip.visible: rowHover.hovered && row.rowToolTip.length > 0
        T.ToolTip.text: row.rowToolTip
        T.ToolTip.delay: Theme.toolTipDelay

        Row {
            id: rowContent
            x: 16
            y: 11
            spacing: 0

            Item {
                width: 14
                height: 13
                Rectangle {
                    objectName: "unreadDot"
                    y: 6
                    width: 7
                    height: 7
                    radius: 3.5
                    color: NotificationStyle.accent
                    opacity: row.isUnread ? 1 : 0
                }
            }

            Column {
                width: row.list.textWidth
                spacing: 0

                Column {
                    width: parent.width
                    spacing: 2
                    Text {
                        objectName: "rowTitle"
                        width: parent.width
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.headlineFont
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "rowSummary"
                        width: parent.width
                        text: row.summary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        // Two lines' room, whatever the text.
                        height: Math.ceil(fontMetrics.lineSpacing * 2)
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.calloutFontSize
                        color: Theme.textSecondary
                        FontMetrics {
                            id: fontMetrics
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.calloutFontSize
                        }
                    }
                }

                Item {
                    width: parent.width
                    height: 32

                    NotificationCallToAction {
                        objectName: "rowCallToAction"
                        visible: !row.isCustom && row.showsCallToAction
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: 2
                        text: row.callToActionTitle
                        onClicked: row.list.openCallToAction(row.index)
                    }
                    Row {
                        objectName: "rowOpenLabel"
                        visible: row.isCustom
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: 2
                        spacing: 4
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Theme.symbol("arrow.up.left.and.arrow.down.right")
                            textFormat: Text.PlainText
                            font.family: Theme.iconFontFamily
                            font.pixelSize: Theme.calloutFontSize
                            color: NotificationStyle.accent
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.list.openTitle
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.calloutFontSize
                            font.weight: Font.DemiBold
                            color: NotificationStyle.accent
                        }
                    }
                }
            }

            Item {
                width: 22
                height: 18
                T.Button {
                    id: remove
                    objectName: "rowRemoveButton"
                    anchors.right: parent.right
                    width: 18
                    height: 18
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    onClicked: row.list.remove(row.index)
                    Accessible.name: row.list.removeAccessibilityLabel
                    contentItem: Text {
                        text: Theme.symbol("xmark")
                        textFormat: Text.PlainText
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: Theme.textTertiary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Item {}
                    // The templates' attached tooltip: the style's one is made on its first show.
                    T.ToolTip.visible: hovered
                    T.ToolTip.text: row.list.removeToolTip
                    T.ToolTip.delay: Theme.toolTipDelay
                }
            }
        }

        Accessible.role: Accessible.ListItem
        Accessible.name: row.title
        Accessible.description: row.accessibilityValue
    }
}
