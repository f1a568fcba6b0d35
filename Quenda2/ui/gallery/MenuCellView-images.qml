import QtQuick
import Quenda.UI

// The menu open with template images in place of the icons: the cell and each entry show the
// track layout glyph in their text colour; the entry without an image keeps its symbol.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 280
    implicitHeight: 200

    MenuCellView {
        id: cell
        x: 16
        y: 16
        width: parent.width - 32
        items: ["single", "individual", "symbol only"]
        selection: "individual"
        itemIcon: (item) => item === "individual" ? "square.stack.3d.up" : "waveform"
        itemImage: (item) => item === "symbol only" ? "" : "image://trackLayoutGlyph/" + item + "/10"
    }

    // A pop-up opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    function openPopUp() {
        cell.menu.popup(cell, 0, cell.height)
    }
    onInWindowChanged: if (inWindow) openPopUp()
    Component.onCompleted: if (inWindow) openPopUp()
}
