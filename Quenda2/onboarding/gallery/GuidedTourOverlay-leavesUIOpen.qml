import QtQuick
import Quenda.UI
import Quenda.Onboarding

// Creating the print in the sheet: no veil, the pointer on the commit button and the card.
Rectangle {
    implicitWidth: 620
    implicitHeight: 520
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "export"
        stepID: "export-2g"
    }

    Rectangle {
        x: 420; y: 440; width: 170; height: 40; radius: 10
        color: Theme.quaternaryFill
        OnboardingAnchor.name: "printEditorCommit"
        Text { anchors.centerIn: parent; text: "Create Print"; color: Theme.textSecondary }
    }
    GuidedTourOverlay {
        id: overlay
        anchors.fill: parent
        context: tour.context
        host: OnboardingAnchorsHost.PrintEditor
        reduceMotion: true
    }
}
