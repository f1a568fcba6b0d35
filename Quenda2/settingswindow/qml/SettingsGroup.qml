import QtQuick
import QtQuick.Layouts
import Quenda.UI

// A group of the grouped form: its header, its rows on a rounded card, and what stands under it.
ColumnLayout {
    id: group
    property string header
    default property alias rows: card.data
    property alias footer: footerSlot.data

    Layout.fillWidth: true
    // A group takes its own height; what is left below stays empty.
    Layout.fillHeight: false
    spacing: 6

    Text {
        visible: group.header.length > 0
        text: group.header
        textFormat: Text.PlainText
        font: Theme.subheadlineFont
        color: Theme.textSecondary
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 20
        radius: 8
        color: Theme.controlBackground
        border.color: Theme.separator
        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
        }
    }
    ColumnLayout {
        id: footerSlot
        Layout.fillWidth: true
        spacing: 4
    }
}
