import QtQuick
import Quenda.UI

// The menu open with the pointer over an entry that is not the current choice.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 280
    implicitHeight: 200

    MenuCellView {
        id: cell
        x: 16
        y: 16
        width: parent.width - 32
        items: ["wav", "aiff", "mp3"]
        selection: "wav"
        itemTitle: (item) => item.toUpperCase()
    }

    // A pop-up opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    function openPopUp() {
        cell.menu.popup(cell, 0, cell.height)
        cell.menu.currentIndex = 1
    }
    onInWindowChanged: if (inWindow) openPopUp()
    Component.onCompleted: if (inWindow) openPopUp()
}
