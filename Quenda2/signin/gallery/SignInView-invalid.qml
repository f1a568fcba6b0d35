import QtQuick
import Quenda.UI
import Quenda.SignIn

// An address the pattern refuses: the button stays disabled.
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

    SignInView {
        id: screen
        x: 23
        y: 23
        width: 294
        flowModel: flow
        entranceAnimated: false
        model: SignInScreenPreview {
            flow: flow
            email: "ada@example"
            password: "correct horse"
        }
    }
}
