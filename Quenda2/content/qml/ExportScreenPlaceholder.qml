import QtQuick
import Quenda.UI
import Quenda.Content

// The export screen until it arrives: its two pages.
ScreenPlaceholderFrame {
    id: screen

    required property ContentViewModel viewModel

    objectName: "exportPlaceholder"
    title: "Export"
    detail: viewModel.exportSubScreen === ExportScreens.Prints ? "Prints" : "Print Settings"

    QuendaButton {
        objectName: "exportPageButton"
        buttonStyle: ButtonStyleModel.SystemBordered
        text: screen.viewModel.exportSubScreen === ExportScreens.Prints ? "Print Settings" : "Prints"
        onClicked: screen.viewModel.exportSubScreen = screen.viewModel.exportSubScreen === ExportScreens.Prints
                   ? ExportScreens.PrintSettings : ExportScreens.Prints
    }
    QuendaButton {
        objectName: "exportHomeButton"
        buttonStyle: ButtonStyleModel.SystemBordered
        text: "Dashboard"
        onClicked: screen.viewModel.requestGoHome()
    }
}
