import QtQuick
import Quenda.UI
import Quenda.SignIn

// The whole sign-in flow as the root scene shows it: the sign-up screen first, the footer at the
// bottom of the window.
Rectangle {
    property var gallerySizes: [[340, 640]]
    implicitWidth: 340
    implicitHeight: 640
    color: Theme.windowBackground

    SignInPreviewManager {
        id: manager
        offersWebSignIn: true
    }
    SignInFlowView {
        anchors.fill: parent
        authManager: manager
    }
}
