import QtQuick
import Quenda.UI
import Quenda.SignIn

// The reset sheet as it opens.
Rectangle {
    implicitWidth: screen.implicitWidth
    implicitHeight: screen.implicitHeight
    color: Theme.dialogBackground

    SignInPreviewManager {
        id: manager
    }
    ResetPasswordView {
        id: screen
        authManager: manager
        entranceAnimated: false
        model: ResetPasswordPreview {
            authManager: manager
        }
    }
}
