import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI

// One labelled setting: the title at the leading edge, the control at the trailing edge, at
// least 12 points apart. A help text is the tooltip of the whole row, title and control alike.
RowLayout {
    id: row
    property string title
    property string help
    default property alias control: slot.data

    Layout.fillWidth: true
    spacing: 12

    ToolTip.visible: help.length > 0 && rowHover.hovered
    ToolTip.delay: Theme.toolTipDelay
    ToolTip.text: help

    HoverHandler {
        id: rowHover
        enabled: row.help.length > 0
    }

    Text {
        text: row.title
        textFormat: Text.PlainText
        font: Theme.bodyFont
        color: Theme.textPrimary
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.minimumWidth: 0
    }
    Row {
        id: slot
        spacing: 8
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
    }
}
