import QtQuick
import Quenda.UI
import Quenda.Export

// A titled card of the print settings: the title over one inner panel that holds the card's
// controls in a column.
Item {
    id: card

    property string title
    property real panelSpacing: 14
    readonly property real cardPadding: 16
    readonly property real panelPadding: 12
    readonly property alias panelWidth: panelColumn.width
    default property alias content: panelColumn.data

    implicitWidth: 480
    implicitHeight: cardColumn.implicitHeight + 2 * cardPadding

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.barMaterial
    }

    Column {
        id: cardColumn
        x: card.cardPadding
        y: card.cardPadding
        width: card.width - 2 * card.cardPadding
        spacing: 16

        Text {
            objectName: "cardTitle"
            text: card.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3FontSize
            font.weight: Font.DemiBold
            color: Theme.textSecondary
        }

        Item {
            width: parent.width
            implicitHeight: panelColumn.implicitHeight + 2 * card.panelPadding

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.withOpacity(Theme.textPrimary, 0.03)
            }

            Column {
                id: panelColumn
                x: card.panelPadding
                y: card.panelPadding
                width: parent.width - 2 * card.panelPadding
                spacing: card.panelSpacing
            }
        }
    }
}
