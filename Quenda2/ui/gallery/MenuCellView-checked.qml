import QtQuick
import Quenda.UI

// The menu open: the current choice carries the checkmark; with images, entries show them.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 280
    implicitHeight: 200

    MenuCellView {
        id: cell
        x: 16
        y: 16
        width: parent.width - 32
        items: ["High", "Medium", "Low"]
        selection: "Medium"
        itemIcon: (item) => item === "High" ? "star.fill" : "star"
    }

    // A pop-up opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    function openPopUp() {
        cell.menu.popup(cell, 0, cell.height)
    }
    onInWindowChanged: if (inWindow) openPopUp()
    Component.onCompleted: if (inWindow) openPopUp()
}
