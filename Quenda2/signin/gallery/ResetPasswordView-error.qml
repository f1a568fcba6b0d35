import QtQuick
import Quenda.UI
import Quenda.SignIn

// A password the backend refused.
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
            password: "new secret"
            confirmPassword: "new secret"
            // After the texts, whose edits would clear it.
            Component.onCompleted: previewError = "That password is too weak."
        }
    }
}
