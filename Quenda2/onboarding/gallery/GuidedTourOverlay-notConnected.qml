import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The Pro Tools step after "Use my own session" while Pro Tools runs with nothing open.
Rectangle {
    implicitWidth: 900
    implicitHeight: 600
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "import"
        stepID: "import-pt"
        proToolsRunning: true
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
        onTriggered: overlay.model.card.proTools.useOwnSession()
    }
}
