import QtQuick
import Quenda.UI
import Quenda.Shell

// The root scene signed in: the placeholder main content with the user's name and e-mail.
Item {
    implicitWidth: 760
    implicitHeight: 482

    AuthenticationViewPreview { id: scene; state: "authenticated" }
    AuthenticationView {
        anchors.fill: parent
        viewModel: scene.viewModel
    }
}
