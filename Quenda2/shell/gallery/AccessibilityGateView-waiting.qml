import QtQuick
import Quenda.UI
import Quenda.Shell

// The Accessibility gate waiting for the permission, its entrance settled.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 340
    implicitHeight: 495

    AuthenticationViewPreview { id: scene; state: "needsAccessibility" }
    AccessibilityGateView {
        model: scene.viewModel.accessibilityGate
        animatesEntrance: false
    }
}
