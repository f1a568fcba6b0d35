import QtQuick
import QtQuick.Controls
import VEditor

// A menu of the canvas from the rows its view model gives: titles, enabled states and checkmarks,
// a separator between sections, and rows that name a submenu gathered into one submenu of that
// title where the first of them stands; the chosen row's command goes back through `chosen`.
Menu {
    id: canvasMenu
    property var items: []
    signal chosen(int command, int argument)

    // What the last rebuild created, held here and destroyed by the next one (taking an item does not).
    property var built: []
    property var builtMenus: []

    onItemsChanged: rebuild()
    Component.onCompleted: rebuild()

    function rebuild() {
        for (const submenu of builtMenus) {
            while (submenu.count > 0)
                submenu.takeItem(0)
        }
        while (canvasMenu.count > 0) {
            // The menu made the row that opens a submenu and removes it itself; the rest are ours.
            const first = canvasMenu.itemAt(0)
            if (first.subMenu)
                canvasMenu.removeItem(first)
            else
                canvasMenu.takeItem(0)
        }
        for (const each of built)
            each.destroy()
        const created = []
        const submenus = ({})
        const menus = []
        let section = -1
        for (let i = 0; i < items.length; ++i) {
            const row = items[i]
            if (section >= 0 && row.section !== section) {
                const separator = separatorComponent.createObject(null)
                created.push(separator)
                canvasMenu.addItem(separator)
            }
            section = row.section
            let into = canvasMenu
            if (row.submenu !== undefined && row.submenu !== "") {
                into = submenus[row.submenu]
                if (into === undefined) {
                    into = submenuComponent.createObject(null, {title: row.submenu,
                                                                objectName: "submenu" + row.submenu})
                    submenus[row.submenu] = into
                    created.push(into)
                    menus.push(into)
                    canvasMenu.addMenu(into)
                }
            }
            const entry = itemComponent.createObject(null, {row: row, objectName: "menuItem" + i})
            created.push(entry)
            into.addItem(entry)
        }
        built = created
        builtMenus = menus
    }

    Component {
        id: itemComponent
        MenuItem {
            property var row
            text: row.title
            enabled: row.enabled
            checkable: row.checked
            checked: row.checked
            onTriggered: canvasMenu.chosen(row.command, row.argument)
        }
    }
    Component {
        id: separatorComponent
        MenuSeparator {}
    }
    Component {
        id: submenuComponent
        Menu {}
    }
}
