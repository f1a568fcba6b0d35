import QtQuick
import Quenda.UI

// "<n> selected" of the routing list.
Text {
    required property RoutingSelectionCounterModel viewModel

    text: viewModel.text
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: Theme.subheadlineFontSize
    color: Theme.textSecondary
}
