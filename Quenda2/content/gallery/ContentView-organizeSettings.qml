import QtQuick
import Quenda.UI
import Quenda.Content

// The organise screen on its session-settings page (placement and a routing card per track, no
// destination): "Organize" and "Add to Queue" held back, with the status line saying why (no
// session loaded here).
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
        preview.screen = ContentScreen.Organize
        preview.trackNames = ["Kick", "Snare", "Bass DI", "Lead Vocal"]
        preview.viewModel.importSubScreen = ImportScreens.SessionSettings
        view.active = true
    }
}
