import QtQuick
import Quenda.UI
import Quenda.Shell

// The relocation gate, its entrance settled.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 340
    implicitHeight: 495

    AuthenticationViewPreview { id: scene; state: "needsRelocation" }
    RelocationGateView {
        model: scene.viewModel.relocationGate
        animatesEntrance: false
    }
}
