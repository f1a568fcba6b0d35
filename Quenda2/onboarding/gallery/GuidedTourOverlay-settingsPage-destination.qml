import QtQuick
import Quenda.UI
import Quenda.Import
import Quenda.Onboarding

// The import road's destination step over the settings page: the destination card lit and its type
// segments as the pointer's zone.
Rectangle {
    property var gallerySizes: [[1100, 700]]
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "import"
        stepID: "import-4b"
    }
    ImportScreenPagePreview {
        id: preview
        sample: "import"
    }
    ImportSessionPage {
        anchors.fill: parent
        screenPage: preview.screenPage
    }
    GuidedTourOverlay {
        anchors.fill: parent
        context: tour.context
        host: OnboardingAnchorsHost.Main
        reduceMotion: true
    }
}
