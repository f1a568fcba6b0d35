import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The continue prompt after the import block: "Set up Import?" with its presenter circle.
Rectangle {
    implicitWidth: 720
    implicitHeight: 480
    color: Theme.windowBackground

    OnboardingPromptCardModel {
        id: prompt
        icon: "gearshape"
        title: "Set up Import?"
        message: "Takes about 2 minutes in Settings."
        primaryLabel: "Continue"
        secondaryLabel: "Finish onboarding"
        videoName: "onb-continue-import-settings"
    }

    OnboardingPromptCard {
        anchors.fill: parent
        model: prompt
    }
}
