import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The import in progress: a light veil around the running job, the pointer and no card.
Rectangle {
    implicitWidth: 900
    implicitHeight: 600
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "import"
        stepID: "import-6"
    }

    Rectangle {
        x: 120; y: 80; width: 660; height: 120; radius: 10
        color: Theme.quaternaryFill
        OnboardingAnchor.name: "processingActiveJob"
        Text { anchors.centerIn: parent; text: "Import in progress"; color: Theme.textSecondary }
    }
    GuidedTourOverlay {
        id: overlay
        anchors.fill: parent
        context: tour.context
        host: OnboardingAnchorsHost.Main
        reduceMotion: true
    }
}
