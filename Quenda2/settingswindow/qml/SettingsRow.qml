import QtQuick
import QtQuick.Layouts
import Quenda.UI

// One labelled setting: the title at the leading edge, the control at the trailing edge, at
// least 12 points apart.
RowLayout {
    id: row
    property string title
    default property alias control: slot.data

    Layout.fillWidth: true
    spacing: 12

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
