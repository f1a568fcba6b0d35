import QtQuick
import Quenda.UI
import Quenda.Onboarding

// A settings step drawn in the Settings window around the import categories, with Skip absent and
// Continue enabled.
Rectangle {
    implicitWidth: 900
    implicitHeight: 560
    color: Theme.windowBackground

    OnboardingTourPreview {
        id: tour
        blockID: "import-settings"
        stepID: "iset-3"
    }

    Rectangle {
        x: 200; y: 80; width: 640; height: 300; radius: 10
        color: Theme.quaternaryFill
        OnboardingAnchor.name: "settingsImportCategories"
        Text { anchors.centerIn: parent; text: "Import categories"; color: Theme.textSecondary }
    }
    GuidedTourOverlay {
        id: overlay
        anchors.fill: parent
        context: tour.context
        host: OnboardingAnchorsHost.Settings
        reduceMotion: true
    }
}
