import QtQuick
import Quenda.UI
import Quenda.Onboarding

// A card with its small text-only third choice under the two buttons.
Rectangle {
    implicitWidth: 720
    implicitHeight: 480
    color: Theme.windowBackground

    OnboardingPromptCardModel {
        id: prompt
        icon: "waveform"
        title: "Import audio?"
        message: "Takes about 3 minutes."
        primaryLabel: "Continue"
        secondaryLabel: "Finish onboarding"
        tertiaryLabel: "Remind me later"
        hasTertiaryAction: true
    }

    OnboardingPromptCard {
        anchors.fill: parent
        model: prompt
    }
}
