import QtQuick
import Quenda.UI
import Quenda.SignIn

// Entries that differ.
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
            confirmPassword: "new secreT"
        }
    }
}
