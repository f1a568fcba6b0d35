import QtQuick
import Quenda.UI

// Select All / Deselect All of the routing list, with Command-A; a text field being edited keeps
// Command-A for its own text.
ToolbarIconButton {
    id: root

    required property SelectAllRoutingButtonModel viewModel

    symbol: viewModel.symbol
    title: viewModel.title
    showsTitle: true
    isEnabled: viewModel.isEnabled
    onClicked: viewModel.trigger(root.Window.activeFocusItem)

    Shortcut {
        sequence: root.viewModel.shortcut
        enabled: root.viewModel.isEnabled
        onActivated: root.viewModel.trigger(root.Window.activeFocusItem)
    }
}
