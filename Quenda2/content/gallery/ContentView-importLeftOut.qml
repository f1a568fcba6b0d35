import QtQuick
import Quenda.UI
import Quenda.Content

// The main window's content on the import screen's editor page after a drop that left files out
// and held more than the load takes: the note beside the zoom chip, its list of files open.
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
        preview.trackNames = ["Kick", "Snare", "Bass DI"]
        preview.importSubScreen = ImportScreens.Editor
        preview.previewLeftOutFiles(true)
        view.active = true
    }
}
