import QtQuick
import Quenda.UI
import Quenda.Shell

// The main content's first arrival with no decision stored: the Pro Tools auto-launch alert.
Item {
    implicitWidth: 760
    implicitHeight: 482

    AuthenticationViewPreview { id: scene; state: "autoLaunchPrompt" }
    AuthenticationView {
        anchors.fill: parent
        viewModel: scene.viewModel
    }
}
