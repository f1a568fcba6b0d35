import QtQuick
import Quenda.UI
import Quenda.Import
import Quenda.Onboarding

// The organise road's routing step over the settings page: the rows in view lit and the first row's
// picker as the pointer's zone.
Rectangle {
    property var gallerySizes: [[1100, 700]]
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "organize"
        stepID: "organize-4"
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
