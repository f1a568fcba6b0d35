import QtQuick
import Quenda.UI
import Quenda.SignIn

// A refused send.
Rectangle {
    // The message arrives after the first layout: room for it.
    property var gallerySizes: [[340, 281]]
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

    ForgotPasswordView {
        id: screen
        x: 23
        y: 23
        width: 294
        flowModel: flow
        entranceAnimated: false
        model: ForgotPasswordPreview {
            flow: flow
            email: "ada@example.com"
            // After the texts, whose edits would clear it.
            Component.onCompleted: previewError = "Please wait a moment before requesting another code."
        }
    }
}
