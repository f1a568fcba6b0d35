import QtQuick
import Quenda.UI
import Quenda.Content

// The main window's content on the import screen's session-settings page, over stand-in services:
// "Import" and "Add to Queue" held back, with the status line saying what the destination lacks.
Item {
    implicitWidth: 1250
    implicitHeight: 726

    ContentViewPreview {
        id: preview
    }

    // Built once the preview is on its screen, so it shows that screen at rest.
    Loader {
        id: view
        anchors.fill: parent
        active: false
        sourceComponent: Component {
            ContentView {
                viewModel: preview.viewModel
            }
        }
    }

    Component.onCompleted: {
        preview.screen = ContentScreen.Import
        preview.trackNames = ["Gtr L", "Gtr R", "Keys"]
        preview.importSubScreen = ImportScreens.SessionSettings
        view.active = true
    }
}
