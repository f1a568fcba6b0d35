import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The Pro Tools step reached with Back while the user's own session is open: the connected row
// and Continue enabled.
Rectangle {
    implicitWidth: 900
    implicitHeight: 600
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "import"
        stepID: "import-pt"
        proToolsRunning: true
        sessionName: "Mix \u201CFinal\u201D"
        arrivedBack: true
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
