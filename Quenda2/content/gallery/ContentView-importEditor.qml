import QtQuick
import Quenda.UI
import Quenda.Content

// The main window's content on the import screen's editor page: the dropped files' lanes under
// the control bar, the zoom chip and "Next".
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
        preview.importSubScreen = ImportScreens.Editor
        view.active = true
    }
}
