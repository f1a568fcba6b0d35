import QtQuick
import Quenda.UI
import Quenda.SignIn

// A save in flight.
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
            previewBusy: true
        }
    }
}
