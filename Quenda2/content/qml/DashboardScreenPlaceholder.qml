import QtQuick
import Quenda.UI
import Quenda.Content

// The dashboard until its own screen arrives: the three workflows' entry points.
ScreenPlaceholderFrame {
    id: screen

    required property ContentViewModel viewModel

    objectName: "dashboardPlaceholder"
    title: "Dashboard"
    detail: viewModel.sessionIsOpen ? "A Pro Tools session is open." : "No Pro Tools session is open."

    QuendaButton {
        objectName: "startOrganize"
        buttonStyle: ButtonStyleModel.SystemBordered
        text: "Organise"
        onClicked: screen.viewModel.navigate(ContentScreen.Organize)
    }
    QuendaButton {
        objectName: "startImport"
        buttonStyle: ButtonStyleModel.SystemBordered
        text: "Import"
        onClicked: screen.viewModel.navigate(ContentScreen.Import)
    }
    QuendaButton {
        objectName: "startExport"
        buttonStyle: ButtonStyleModel.SystemBordered
        text: "Export"
        onClicked: screen.viewModel.navigate(ContentScreen.Export)
    }
}
