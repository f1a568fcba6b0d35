import QtQuick
import Quenda.UI
import Quenda.Onboarding

// A choice that is not available yet: its symbol, and "Tour coming soon" in place of the primary.
Rectangle {
    implicitWidth: 720
    implicitHeight: 480
    color: Theme.windowBackground

    OnboardingPromptCardModel {
        id: prompt
        icon: "gearshape.2"
        title: "Set up Export?"
        message: "Takes about 1 minutes in Settings."
        primaryLabel: "Continue"
        secondaryLabel: "Finish onboarding"
        primaryComingSoon: true
    }

    OnboardingPromptCard {
        anchors.fill: parent
        model: prompt
    }
}
