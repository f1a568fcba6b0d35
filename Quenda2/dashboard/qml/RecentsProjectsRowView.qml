import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Quenda.UI
import Quenda.Dashboard

// One recent session: its operation's icon, name, when it was opened and its track count, and
// the operation's badge; a remove button shows while the pointer is over the card.
PressableCardButtonStyle {
    id: card

    // The entry's texts, as the shelf's model gives them.
    required property string name
    required property string detail
    required property string operationWord
    required property string symbolName
    required property string tooltip
    required property string accessibilityLabel
    required property string removeAccessibilityLabel
    // The entry's file is gone: the card is drawn faded.
    required property bool isMissing

    signal removeRequested()

    readonly property RecentSessionCardModel look: cardLook

    RecentSessionCardModel {
        id: cardLook
        reduceMotion: card.UiEnvironment.reduceMotion
    }

    isEnabled: true
    Accessible.name: accessibilityLabel
    // The templates' attached tooltip: the style's one is made on its first show.
    T.ToolTip.visible: hoverWatch.hovered && !removeButton.hovered
    T.ToolTip.text: tooltip
    T.ToolTip.delay: Theme.toolTipDelay

    label: Item {
        implicitWidth: 300
        implicitHeight: 60

        Rectangle {
            anchors.fill: parent
            radius: 13
            color: Theme.barMaterial
            border.width: 1.5
            border.color: cardLook.outlineLit ? Theme.ember : "transparent"
            Behavior on border.color {
                ColorAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.topMargin: 11
            anchors.bottomMargin: 11
            anchors.rightMargin: 12
            spacing: 12

            Rectangle {
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
                radius: 9
                color: Theme.withOpacity(Theme.textTertiary, 0.18)
                Text {
                    objectName: "recentIcon"
                    anchors.centerIn: parent
                    font.family: Theme.iconFontFamily
                    font.pixelSize: Theme.bodyFontSize + 5
                    color: Theme.textPrimary
                    text: Theme.symbol(card.symbolName)
                    textFormat: Text.PlainText
                    scale: cardLook.iconScales ? 1.15 : 1
                    Behavior on scale {
                        SpringAnimation { spring: Theme.quickSpring.spring; damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass; epsilon: 0.005 }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 2
                opacity: card.isMissing ? 0.55 : 1
                Text {
                    objectName: "recentName"
                    Layout.fillWidth: true
                    font: Theme.headlineFont
                    color: Theme.textPrimary
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    text: card.name
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "recentDetail"
                    Layout.fillWidth: true
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: card.detail
                    textFormat: Text.PlainText
                }
            }
            Item { Layout.preferredWidth: 8 }
            Rectangle {
                objectName: "recentBadge"
                Layout.preferredWidth: 52 + 16
                Layout.preferredHeight: badgeText.implicitHeight + 6
                radius: height / 2
                color: Theme.withOpacity(Theme.textPrimary, 0.07)
                border.width: 1
                border.color: cardLook.outlineLit ? Theme.ember : Theme.withOpacity(Theme.textSecondary, 0.25)
                Behavior on border.color {
                    ColorAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
                }
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    width: 52
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.caption2FontSize
                    font.weight: Font.DemiBold
                    color: Theme.textSecondary
                    text: card.operationWord
                    textFormat: Text.PlainText
                }
            }
        }
    }

    HoverHandler {
        id: hoverWatch
        onHoveredChanged: cardLook.isHover = hovered
    }

    // Over the top-trailing corner, only while the pointer is over the card.
    RecentRemoveButton {
        id: removeButton
        anchors.top: parent.top
        anchors.right: parent.right
        opacity: cardLook.showsRemove ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
        }
        accessibleLabel: card.removeAccessibilityLabel
        onClicked: card.removeRequested()
    }
}
