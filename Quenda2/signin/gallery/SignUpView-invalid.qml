import QtQuick
import Quenda.UI
import Quenda.SignIn

// A form whose passwords differ.
Rectangle {
    // The message arrives after the first layout: room for it.
    property var gallerySizes: [[340, 415]]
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
            confirmPassword: "secret2"
            hidesPassword: false
            // After the texts, whose edits would clear it.
            Component.onCompleted: previewError = "Passwords do not match."
        }
    }
}
