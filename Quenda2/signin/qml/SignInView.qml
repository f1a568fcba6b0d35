import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.SignIn

// The sign-in screen: header, then the card with the fields, the Sign In button, the web
// sign-in when offered and the way to sign-up. Its four blocks come in one after another.
ColumnLayout {
    id: root
    objectName: "signInView"

    required property SignInFlowModel flowModel
    property SignInScreenModel model: SignInScreenModel {
        flow: root.flowModel
        reduceMotion: root.UiEnvironment.reduceMotion
    }
    // Off in the gallery, which shows the screen at rest.
    property bool entranceAnimated: true
    readonly property var texts: model.texts
    readonly property real entranceRise: entranceAnimated && !UiEnvironment.reduceMotion ? model.entranceRise : 0

    spacing: 8

    Component.onCompleted: {
        emailField.forceActiveFocus();
        root.model.appear();
        if (root.entranceAnimated) {
            headerEntrance.start();
            fieldsEntrance.start();
            buttonEntrance.start();
            signUpEntrance.start();
        }
    }

    AuthHeader {
        id: header
        objectName: "header"
        Layout.fillWidth: true
        title: root.texts.title
        subtitle: root.texts.subtitle
        opacity: root.entranceAnimated ? 0 : 1
        transform: Translate { id: headerLift; y: root.entranceRise }
    }

    AuthCard {
        id: card
        objectName: "card"
        Layout.fillWidth: true
        cornerRadius: 20
        spacing: 17
        padding: 20
        glowing: root.model.showsGlow
        glow: root.model.glow

        ColumnLayout {
            id: fieldsBlock
            objectName: "fieldsBlock"
            Layout.fillWidth: true
            spacing: 6
            opacity: root.entranceAnimated ? 0 : 1
            transform: Translate { id: fieldsLift; y: root.entranceRise }

            AuthCard {
                Layout.fillWidth: true
                nested: true
                AuthTextField {
                    id: emailField
                    objectName: "emailField"
                    maximumLength: root.model.emailMaximumLength
                    Layout.fillWidth: true
                    placeholderText: root.texts.emailPlaceholder
                    text: root.model.email
                    onTextEdited: root.model.email = text
                    onAccepted: passwordField.forceActiveFocus(Qt.TabFocusReason)
                }
                AuthFieldDivider { Layout.fillWidth: true }
                AuthTextField {
                    id: passwordField
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    secure: true
                    placeholderText: root.texts.passwordPlaceholder
                    text: root.model.password
                    onTextEdited: root.model.password = text
                    // Return signs in, as the button does while it is enabled.
                    onAccepted: if (!root.model.isSubmitDisabled) root.model.submit()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                AuthErrorLine {
                    objectName: "errorLine"
                    animated: root.entranceAnimated
                    Layout.fillWidth: true
                    message: root.model.errorMessage
                }
                Item { Layout.fillWidth: !root.model.hasError }
                AuthPlainButton {
                    objectName: "forgotPasswordButton"
                    text: root.texts.forgotPassword
                    textColor: Theme.textSecondary
                    textSize: Theme.footnoteFontSize
                    onClicked: root.model.showForgotPassword()
                }
            }
        }

        AuthProminentButton {
            id: submitButton
            objectName: "submitButton"
            Layout.fillWidth: true
            text: root.texts.submit
            busy: root.model.isSigningIn
            enabled: !root.model.isSubmitDisabled
            onClicked: root.model.submit()
            opacity: root.entranceAnimated ? 0 : 1
            transform: Translate { id: buttonLift; y: root.entranceRise }
        }

        WebSignInSection {
            objectName: "webSignIn"
            Layout.fillWidth: true
            shown: root.model.showsWebSignIn
            orText: root.texts.or
            buttonName: root.texts.webSignIn
            animated: root.entranceAnimated
            onActivated: root.model.openWebLogin()
        }

        RowLayout {
            id: signUpRow
            objectName: "signUpRow"
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            opacity: root.entranceAnimated ? 0 : 1
            transform: Translate { id: signUpLift; y: root.entranceRise }
            Text {
                text: root.texts.noAccount
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineFontSize
            }
            AuthPlainButton {
                objectName: "signUpButton"
                text: root.texts.signUp
                onClicked: root.model.showSignUp()
            }
        }
    }

    EntranceAnimation {
        id: headerEntrance
        block: header
        lift: headerLift
        delay: root.model.entranceDelays[0]
        reduceMotion: root.UiEnvironment.reduceMotion
    }
    EntranceAnimation {
        id: fieldsEntrance
        block: fieldsBlock
        lift: fieldsLift
        delay: root.model.entranceDelays[1]
        reduceMotion: root.UiEnvironment.reduceMotion
    }
    EntranceAnimation {
        id: buttonEntrance
        block: submitButton
        lift: buttonLift
        delay: root.model.entranceDelays[2]
        reduceMotion: root.UiEnvironment.reduceMotion
    }
    EntranceAnimation {
        id: signUpEntrance
        block: signUpRow
        lift: signUpLift
        delay: root.model.entranceDelays[3]
        reduceMotion: root.UiEnvironment.reduceMotion
    }
}
