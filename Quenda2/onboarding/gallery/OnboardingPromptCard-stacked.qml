import QtQuick
import Quenda.UI
import Quenda.Onboarding

// A window too narrow for the two buttons side by side: they stack, the primary on top.
Rectangle {
    implicitWidth: 300
    implicitHeight: 480
    color: Theme.windowBackground

    OnboardingPromptCardModel {
        id: prompt
        icon: "gearshape"
        title: "Set up Import?"
        message: "Takes about 2 minutes in Settings."
        primaryLabel: "Continue with the next block"
        secondaryLabel: "Finish onboarding"
        videoName: "onb-continue-import-settings"
    }

    OnboardingPromptCard {
        anchors.fill: parent
        model: prompt
    }
}
