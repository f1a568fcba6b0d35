import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Processing

// A job row's menu, each item only while the row is given its action: Show in Files, the
// moves, Remove from Queue, removing the selection and Stop Job.
Menu {
    id: menu

    // The QueueJobRowView this belongs to (named as an Item: the row is made of these parts).
    required property Item row
    readonly property var texts: row.texts

    objectName: "jobMenu"

    background: Rectangle {
        implicitWidth: 200
        color: Theme.controlBackground
        border.color: Theme.separator
        radius: 6
    }

    QueueJobRowMenuItem {
        objectName: "menuReveal"
        visible: menu.row.canReveal
        text: menu.texts.revealItem
        symbol: "folder"
        onTriggered: menu.row.viewModel.reveal(menu.row.jobId)
    }
    MenuSeparator {
        visible: menu.row.canReveal
        height: visible ? implicitHeight : 0
    }
    QueueJobRowMenuItem {
        objectName: "menuMoveUp"
        visible: menu.row.offersMoveUp
        text: menu.texts.moveUpItem
        symbol: "arrow.up"
        onTriggered: menu.row.viewModel.moveUp(menu.row.jobId)
    }
    QueueJobRowMenuItem {
        objectName: "menuMoveDown"
        visible: menu.row.offersMoveDown
        text: menu.texts.moveDownItem
        symbol: "arrow.down"
        onTriggered: menu.row.viewModel.moveDown(menu.row.jobId)
    }
    MenuSeparator {
        visible: menu.row.showsMoveMenuDivider
        height: visible ? implicitHeight : 0
    }
    QueueJobRowMenuItem {
        objectName: "menuRemove"
        visible: menu.row.offersRemove
        text: menu.texts.removeItem
        symbol: "trash"
        destructive: true
        onTriggered: menu.row.viewModel.remove(menu.row.jobId)
    }
    QueueJobRowMenuItem {
        objectName: "menuRemoveSelected"
        visible: menu.row.removeSelectedTitle.length > 0
        text: menu.row.removeSelectedTitle
        symbol: "trash"
        destructive: true
        onTriggered: menu.row.viewModel.removeSelected()
    }
    QueueJobRowMenuItem {
        objectName: "menuStop"
        visible: menu.row.statusKind === QueueJobRowStatus.Running && menu.row.offersStop
        text: menu.texts.stopItem
        symbol: "stop.circle"
        destructive: true
        onTriggered: menu.row.viewModel.requestStop(menu.row.jobId)
    }
}
