import QtQuick
import Quenda.UI

// "Settings": the owner opens the settings window. The guided tour points at it.
ToolbarIconButton {
    required property SettingsToolbarButtonModel viewModel

    symbol: viewModel.symbol
    title: viewModel.title
    toolTipText: viewModel.toolTip
    onClicked: viewModel.trigger()
    OnboardingAnchor.name: viewModel.anchorName
}
