import QtQuick
import Quenda.UI
import Quenda.Shell

// The root scene while the launch checks run (the stored sign-in is still being asked about).
Item {
    implicitWidth: 340
    implicitHeight: 495

    AuthenticationViewPreview { id: scene; state: "checking" }
    AuthenticationView {
        anchors.fill: parent
        viewModel: scene.viewModel
    }
}
