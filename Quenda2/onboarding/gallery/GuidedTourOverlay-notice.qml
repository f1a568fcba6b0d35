import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The Pro Tools step without an anchor: the full veil and the card's notice with its two ways.
Rectangle {
    implicitWidth: 900
    implicitHeight: 600
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "import"
        stepID: "import-pt"
    }

    GuidedTourOverlay {
        id: overlay
        anchors.fill: parent
        context: tour.context
        host: OnboardingAnchorsHost.Main
        reduceMotion: true
    }
}
