import QtQuick
import Quenda.UI
import QtQuick.Controls

// "Assign Bus": a pull-down of "Clear Routing" and the route choices in Finder's order.
ToolbarIconButton {
    id: root

    required property AssignBusMenuModel viewModel
    readonly property Menu menu: busMenu

    symbol: viewModel.symbol
    title: viewModel.title
    toolTipText: viewModel.toolTip
    isEnabled: viewModel.isEnabled
    onClicked: busMenu.popup(root, 0, root.height)

    Menu {
        id: busMenu
        objectName: "assignBusMenu"

        MenuItem {
            id: clearItem
            objectName: "clearRoutingItem"
            text: root.viewModel.clearTitle
            onTriggered: root.viewModel.clearRouting()
            contentItem: Row {
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Theme.symbol(root.viewModel.clearSymbol)
                    font.family: Theme.iconFontFamily
                    font.pixelSize: Theme.bodyFontSize
                    color: clearItem.palette.windowText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: clearItem.text
                    font: clearItem.font
                    color: clearItem.palette.windowText
                }
            }
        }
        MenuSeparator {}

        Instantiator {
            model: root.viewModel
            delegate: MenuItem {
                required property int index
                required property string title
                objectName: "routeItem"
                text: title
                onTriggered: root.viewModel.assign(index)
            }
            onObjectAdded: (index, object) => busMenu.insertItem(index + 2, object)
            onObjectRemoved: (index, object) => busMenu.removeItem(object)
        }
    }
}
