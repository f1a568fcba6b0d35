import QtQuick
import Quenda.UI
import Quenda.Content

// The main window's content on the dashboard screen, over stand-in services.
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
        preview.screen = ContentScreen.Dashboard
        view.active = true
    }
}
