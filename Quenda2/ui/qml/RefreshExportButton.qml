import QtQuick
import Quenda.UI

// The export screen's refresh: re-reads the open session's tracks and then its I/O.
ToolbarIconButton {
    required property RefreshExportButtonModel viewModel

    symbol: viewModel.symbol
    title: viewModel.title
    toolTipText: viewModel.toolTip
    accessibleName: viewModel.accessibilityLabel
    isEnabled: viewModel.isEnabled
    onClicked: viewModel.trigger()
}
