import QtQuick
import Quenda.UI
import Quenda.Import
import Quenda.Onboarding

// The organise road's placement step over the settings page: the placement card lit, with Import At
// and Place Tracks as the pointer's zones.
Rectangle {
    property var gallerySizes: [[1100, 700]]
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "organize"
        stepID: "organize-4a"
    }
    ImportScreenPagePreview {
        id: preview
        sample: "organize"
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
