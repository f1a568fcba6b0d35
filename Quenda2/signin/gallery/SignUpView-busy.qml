import QtQuick
import Quenda.UI
import Quenda.SignIn

// A sign-up in flight.
Rectangle {
    implicitWidth: 340
    implicitHeight: screen.implicitHeight + 46
    color: Theme.windowBackground

    SignInPreviewManager {
        id: manager
        offersWebSignIn: false
    }
    SignInFlowModel {
        id: flow
        authManager: manager
        Component.onCompleted: flow.codeSent("ada@example.com")
    }

    SignUpView {
        id: screen
        x: 23
        y: 23
        width: 294
        flowModel: flow
        entranceAnimated: false
        model: SignUpScreenPreview {
            flow: flow
            firstName: "Ada"
            lastName: "Lovelace"
            email: "ada@example.com"
            password: "secret1"
            confirmPassword: "secret1"
            previewBusy: true
        }
    }
}
