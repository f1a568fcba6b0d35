import QtQuick
import Quenda.UI
import Quenda.Content

// The organise and import screen until it arrives: its two pages and the editor's tracks.
ScreenPlaceholderFrame {
    id: screen

    required property ContentViewModel viewModel
    readonly property bool isImport: viewModel.currentScreen === ContentScreen.Import

    objectName: "sessionPlaceholder"
    title: isImport ? "Import" : "Organise"
    detail: viewModel.importSubScreen === ImportScreens.Editor ? "Editor" : "Session Settings"
    body: Repeater {
        model: screen.viewModel.trackNames
        delegate: Text {
            required property string modelData
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            text: modelData
            font: Theme.bodyFont
            color: Theme.textSecondary
        }
    }

    QuendaButton {
        objectName: "pageButton"
        buttonStyle: ButtonStyleModel.SystemBordered
        text: screen.viewModel.importSubScreen === ImportScreens.Editor ? "Session Settings" : "Editor"
        onClicked: screen.viewModel.importSubScreen = screen.viewModel.importSubScreen === ImportScreens.Editor
                   ? ImportScreens.SessionSettings : ImportScreens.Editor
    }
    QuendaButton {
        objectName: "sessionHomeButton"
        buttonStyle: ButtonStyleModel.SystemBordered
        text: "Dashboard"
        onClicked: screen.viewModel.requestGoHome()
    }
}
