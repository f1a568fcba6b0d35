import QtQuick
import Quenda.UI
import Quenda.SignIn

// The sign-in screen filled in, with the web sign-in offered.
Rectangle {
    // The web sign-in arrives after the first layout: room for it.
    property var gallerySizes: [[340, 420]]
    implicitWidth: 340
    implicitHeight: screen.implicitHeight + 46
    color: Theme.windowBackground

    SignInPreviewManager {
        id: manager
        offersWebSignIn: true
    }
    SignInFlowModel {
        id: flow
        authManager: manager
        Component.onCompleted: flow.codeSent("ada@example.com")
    }

    SignInView {
        id: screen
        x: 23
        y: 23
        width: 294
        flowModel: flow
        entranceAnimated: false
        model: SignInScreenPreview {
            flow: flow
            email: "ada@example.com"
            password: "correct horse"
        }
    }
}
