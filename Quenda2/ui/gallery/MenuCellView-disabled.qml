import QtQuick
import Quenda.UI

// The menu open with an entry that cannot be picked (with its tooltip text), under a cell whose
// value stands for no choice made yet (dimmed title).
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 280
    implicitHeight: 220

    MenuCellView {
        id: cell
        x: 16
        y: 16
        width: parent.width - 32
        items: ["", "Bus 1", "Bus 2"]
        selection: ""
        itemTitle: (item) => item === "" ? "Choose a route" : item
        isUnset: (item) => item === ""
        isDisabled: (item) => item === "Bus 2"
        itemHelp: (item) => item === "Bus 2" ? "Bus 2 is in use" : null
    }

    // A pop-up opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    function openPopUp() {
        cell.menu.popup(cell, 0, cell.height)
    }
    onInWindowChanged: if (inWindow) openPopUp()
    Component.onCompleted: if (inWindow) openPopUp()
}
