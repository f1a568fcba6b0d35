import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The Pro Tools step after "Prepare demo session": the checklist while the demo packs download
// and Pro Tools is not open yet.
Rectangle {
    implicitWidth: 900
    implicitHeight: 600
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "import"
        stepID: "import-pt"
        demoState: "downloading"
    }

    GuidedTourOverlay {
        id: overlay
        anchors.fill: parent
        context: tour.context
        host: OnboardingAnchorsHost.Main
        reduceMotion: true
    }

    Timer {
        interval: 0
        running: true
        onTriggered: overlay.model.card.proTools.prepareDemoSession()
    }
}
