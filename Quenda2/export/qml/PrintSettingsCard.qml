import QtQuick
import Quenda.UI
import Quenda.Export

// A titled card of the print settings, a session card: the title over one inner panel that holds
// the card's controls in a column.
CardSessionView {
    id: card

    property real panelSpacing: 14
    readonly property real panelPadding: 12
    readonly property alias panelWidth: panelColumn.width
    default property alias panelContent: panelColumn.data

    implicitWidth: 480

    content: Item {
        objectName: "printSettingsPanel"
        width: card.contentWidth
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
