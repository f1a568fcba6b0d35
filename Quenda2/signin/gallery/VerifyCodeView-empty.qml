import QtQuick
import Quenda.UI
import Quenda.SignIn

// The verification screen as it opens.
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

    VerifyCodeView {
        id: screen
        x: 23
        y: 23
        width: 294
        flowModel: flow
        entranceAnimated: false
        model: VerificationCodePreview {
            flow: flow
        }
    }
}
