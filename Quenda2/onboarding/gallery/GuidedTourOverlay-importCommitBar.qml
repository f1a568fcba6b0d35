import QtQuick
import Quenda.UI
import Quenda.Content
import Quenda.Onboarding

// The import road's step before the settings page: the editor page's commit bar lit, Next inside
// it, the card above the bar.
Item {
    property var gallerySizes: [[1250, 726]]

    OnboardingTourPreview {
        id: tour
        blockID: "import"
        stepID: "import-3"
    }
    ContentViewPreview {
        id: preview
    }

    // Built once the preview is on its page, so the page shows at rest under the tour.
    Loader {
        id: view
        anchors.fill: parent
        active: false
        sourceComponent: Component {
            Item {
                ContentView {
                    anchors.fill: parent
                    viewModel: preview.viewModel
                }
                GuidedTourOverlay {
                    anchors.fill: parent
                    context: tour.context
                    host: OnboardingAnchorsHost.Main
                    reduceMotion: true
                }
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
