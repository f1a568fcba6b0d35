import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The tour's finale in a wide window: the greeting of a signed-out user and the three workflows
// in a row.
Rectangle {
    implicitWidth: 900
    implicitHeight: 600
    color: Theme.windowBackground

    OnboardingFinaleModel { id: finale }

    OnboardingFinaleView {
        anchors.fill: parent
        model: finale
    }
}
