import QtQuick
import QtQuick.Controls
import VEditor

// A menu of the canvas from the rows its view model gives: titles, enabled states and checkmarks,
// a separator between sections; the chosen row's command goes back through `chosen`.
Menu {
    id: menu
    property var items: []
    signal chosen(int command, int argument)

    Instantiator {
        model: menu.items
        delegate: MenuItem {
            required property var modelData
            required property int index
            objectName: "menuItem" + index
            text: modelData.title
            enabled: modelData.enabled
            checkable: modelData.checked
            checked: modelData.checked
            onTriggered: menu.chosen(modelData.command, modelData.argument)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
