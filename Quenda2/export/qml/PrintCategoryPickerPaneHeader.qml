import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The header of a picking pane (categories or tracks): the title, a middle dot, the counts and,
// on the trailing side, whatever the pane puts there. The whole row carries the pane's tooltip.
Item {
    id: header

    property string title
    property string subtitle
    property string help
    property int layoutWidth: LayoutWidth.Regular
    default property alias trailing: trailingSlot.data

    implicitWidth: row.implicitWidth + 40
    // The row is 20 points high, with 14 points above it in regular windows (10 otherwise) and 6 below.
    implicitHeight: topGap + 20 + 6
    readonly property real topGap: layoutWidth === LayoutWidth.Regular ? 14 : 10

    HoverHandler { id: headerHover }
    ToolTip.visible: headerHover.hovered && header.help !== ""
    ToolTip.text: header.help
    ToolTip.delay: Theme.toolTipDelay

    Row {
        id: row
        x: 20
        y: header.topGap
        width: header.width - 40
        height: 20
        spacing: 12

        Text {
            id: titleText
            objectName: "paneTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: header.title
            textFormat: Text.PlainText
            font: Theme.headlineFont
            color: Theme.textPrimary
        }
        Text {
            id: dot
            anchors.verticalCenter: parent.verticalCenter
            text: "·"
            font: Theme.subheadlineFont
            color: Theme.textTertiary
        }
        Text {
            objectName: "paneSubtitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, row.width - titleText.width - dot.width - trailingSlot.width - 3 * row.spacing - 8))
            text: header.subtitle
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Row {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: header.topGap
        height: 20
    }
}
