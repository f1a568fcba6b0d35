import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The first import step in the main window: the veil around the import column with the drop zone
// lit, the pointer resting at the corner and the card beside it.
Rectangle {
    implicitWidth: 900
    implicitHeight: 600
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "import"
        stepID: "import-1"
    }

    Rectangle {
        x: 40; y: 60; width: 240; height: 460; radius: 10
        color: Theme.quaternaryFill
        OnboardingAnchor.name: "startImportColumn"
        Text { anchors.centerIn: parent; text: "Import"; color: Theme.textSecondary }
    }
    Rectangle {
        x: 56; y: 120; width: 208; height: 200; radius: 10
        color: Theme.quaternaryFill
        OnboardingAnchor.name: "workflowDropZone"
        Text { anchors.centerIn: parent; text: "Drop audio here"; color: Theme.textSecondary }
    }
    GuidedTourOverlay {
        id: overlay
        anchors.fill: parent
        context: tour.context
        host: OnboardingAnchorsHost.Main
        reduceMotion: true
    }
}
