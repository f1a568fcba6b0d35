import QtQuick
import Quenda.UI

// "Assign Bus": a pull-down of "Clear Routing" and the route choices in Finder's order.
ToolbarIconButton {
    id: root

    required property AssignBusMenuModel viewModel
    // The pull-down (a Quick Controls menu), made on the first click and kept.
    readonly property var menu: menuLoader.item

    symbol: viewModel.symbol
    title: viewModel.title
    toolTipText: viewModel.toolTip
    isEnabled: viewModel.isEnabled
    onClicked: {
        if (menuLoader.item === null)
            menuLoader.setSource(Qt.resolvedUrl("AssignBusMenuPopup.qml"), { viewModel: root.viewModel })
        menuLoader.item.popup(root, 0, root.height)
    }

    Loader {
        id: menuLoader
    }
    Binding {
        target: menuLoader.item
        property: "viewModel"
        value: root.viewModel
        when: menuLoader.item !== null
    }
}
