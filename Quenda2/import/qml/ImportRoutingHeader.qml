import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Quenda.UI

// The routing step's header: the title with the refresh button, the instruction, the refresh's
// notice, the status line, the warnings about destinations the session lacks, the source note
// and the column heads. Every text is the routing view model's.
ColumnLayout {
    id: header

    required property QtObject routing

    spacing: 6

    component Warning: InlineWarningLabel {
        id: warningLabel
        property string tip
        Layout.fillWidth: true
        visible: message.length > 0
        HoverHandler { id: warningHover }
        ToolTip.text: warningLabel.tip
        ToolTip.visible: warningHover.hovered && warningLabel.tip.length > 0
        ToolTip.delay: Theme.toolTipDelay
    }

    RowLayout {
        spacing: 8
        Text {
            objectName: "routingTitle"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleFontSize
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            text: header.routing.title
            textFormat: Text.PlainText
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
        ToolButton {
            id: refresh
            objectName: "refreshIOButton"
            visible: header.routing.showsRefresh
            enabled: header.routing.refreshEnabled
            implicitWidth: 24
            implicitHeight: 24
            contentItem: Text {
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.iconFontFamily
                font.pixelSize: 16
                color: refresh.enabled ? Theme.textSecondary : Theme.textTertiary
                text: Theme.symbol("arrow.clockwise")
                textFormat: Text.PlainText
            }
            background: Item {}
            Accessible.name: "Refresh I/O from Pro Tools"
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            ToolTip.text: header.routing.refreshTooltip
            ToolTip.visible: hovered
            ToolTip.delay: Theme.toolTipDelay
            onClicked: header.routing.refresh()
        }
    }
    Text {
        objectName: "routingInstruction"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font: Theme.subheadlineFont
        color: Theme.textSecondary
        text: header.routing.instruction
        textFormat: Text.PlainText
    }
    Warning {
        objectName: "rescanNotice"
        message: header.routing.rescanNotice
    }
    Text {
        objectName: "routingStatus"
        visible: text.length > 0
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font: Theme.subheadlineFont
        color: header.routing.statusComplete ? Theme.textTertiary : Theme.textSecondary
        text: header.routing.statusText
        textFormat: Text.PlainText
    }
    Warning {
        objectName: "templateMismatchWarning"
        message: header.routing.mismatchWarning
        tip: header.routing.mismatchTooltip
    }
    Warning {
        objectName: "resumedDestinationsWarning"
        message: header.routing.resumedWarning
        tip: header.routing.resumedTooltip
    }
    Warning {
        objectName: "routeFallbackWarning"
        message: header.routing.fallbackWarning
    }
    RowLayout {
        objectName: "unmatchedCategoriesRow"
        visible: header.routing.unmatchedCategories.length > 0
        Layout.fillWidth: true
        spacing: 6
        Text { font: Theme.subheadlineFont; color: Theme.textSecondary; text: "No Import category for:" }
        Text {
            Layout.fillWidth: true
            elide: Text.ElideRight
            font: Theme.subheadlineFont
            color: Theme.textTertiary
            text: header.routing.unmatchedCategories
            textFormat: Text.PlainText
        }
        HoverHandler { id: unmatchedHover }
        ToolTip.text: header.routing.unmatchedCategories
        ToolTip.visible: unmatchedHover.hovered
        ToolTip.delay: Theme.toolTipDelay
    }
    Text {
        objectName: "sourceNote"
        visible: text.length > 0
        Layout.fillWidth: true
        elide: Text.ElideRight
        font: Theme.captionFont
        color: Theme.textTertiary
        text: header.routing.sourceNote
        textFormat: Text.PlainText
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 5
        Layout.rightMargin: 5
        spacing: 8
        Text { Layout.fillWidth: true; font: Theme.captionFont; color: Theme.textTertiary; text: "Track" }
        Text {
            objectName: "routingColumn"
            Layout.preferredWidth: 190
            font: Theme.captionFont
            color: Theme.textTertiary
            text: header.routing.column
            textFormat: Text.PlainText
        }
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
}
