import QtQuick
import Quenda.UI
import Quenda.Onboarding

// A print editor step drawn in the sheet around the print's details.
Rectangle {
    implicitWidth: 620
    implicitHeight: 520
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "export"
        stepID: "export-2c"
    }

    Rectangle {
        x: 30; y: 40; width: 560; height: 120; radius: 10
        color: Theme.quaternaryFill
        OnboardingAnchor.name: "printEditorGeneral"
        Text { anchors.centerIn: parent; text: "General"; color: Theme.textSecondary }
    }
    GuidedTourOverlay {
        id: overlay
        anchors.fill: parent
        context: tour.context
        host: OnboardingAnchorsHost.PrintEditor
        reduceMotion: true
    }
}
