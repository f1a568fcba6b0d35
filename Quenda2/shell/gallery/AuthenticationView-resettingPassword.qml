import QtQuick
import Quenda.UI
import Quenda.Shell

// The root scene after a password-recovery link: the reset sheet over the sign-in screens.
Item {
    implicitWidth: 340
    implicitHeight: 495

    AuthenticationViewPreview { id: scene; state: "resettingPassword" }
    AuthenticationView {
        anchors.fill: parent
        viewModel: scene.viewModel
        sheetAnimated: false
    }
}
