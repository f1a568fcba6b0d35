import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The tour's finale in a narrow window: the greeting of a signed-out user and the three workflows
// stacked in a column.
Rectangle {
    implicitWidth: 420
    implicitHeight: 600
    color: Theme.windowBackground

    OnboardingFinaleModel { id: finale }

    OnboardingFinaleView {
        anchors.fill: parent
        model: finale
    }
}
