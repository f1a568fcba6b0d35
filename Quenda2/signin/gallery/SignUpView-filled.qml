import QtQuick
import Quenda.UI
import Quenda.SignIn

// The sign-up form filled in, with the web sign-in offered.
Rectangle {
    // The web sign-in arrives after the first layout: room for it.
    property var gallerySizes: [[340, 470]]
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
            wantsOffers: true
        }
    }
}
