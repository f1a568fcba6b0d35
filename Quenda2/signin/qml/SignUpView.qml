import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.SignIn

// The sign-up screen: header, then the card with the names, address and passwords, the message
// line, the offers checkbox, the Sign Up button, the web sign-in when offered and the way to
// sign-in.
ColumnLayout {
    id: root
    objectName: "signUpView"

    required property SignInFlowModel flowModel
    property SignUpScreenModel model: SignUpScreenModel { flow: root.flowModel }
    readonly property var texts: model.texts
    // Off in the gallery, which shows the screen at rest.
    property bool entranceAnimated: true

    spacing: 8

    Component.onCompleted: {
        firstNameField.forceActiveFocus();
        root.model.appear();
    }

    AuthHeader {
        objectName: "header"
        Layout.fillWidth: true
        title: root.texts.title
        subtitle: root.texts.subtitle
    }

    AuthCard {
        objectName: "card"
        Layout.fillWidth: true
        cornerRadius: 20
        spacing: 14
        padding: 20

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                AuthCard {
                    Layout.fillWidth: true
                    nested: true
                    Layout.preferredWidth: 1
                    AuthTextField {
                        id: firstNameField
                        objectName: "firstNameField"
                        Layout.fillWidth: true
                        placeholderText: root.texts.firstNamePlaceholder
                        text: root.model.firstName
                        onTextEdited: root.model.firstName = text
                    }
                }
                AuthCard {
                    Layout.fillWidth: true
                    nested: true
                    Layout.preferredWidth: 1
                    AuthTextField {
                        objectName: "lastNameField"
                        Layout.fillWidth: true
                        placeholderText: root.texts.lastNamePlaceholder
                        text: root.model.lastName
                        onTextEdited: root.model.lastName = text
                    }
                }
            }
            AuthCard {
                Layout.fillWidth: true
                nested: true
                AuthTextField {
                    objectName: "emailField"
                    maximumLength: root.model.emailMaximumLength
                    Layout.fillWidth: true
                    placeholderText: root.texts.emailPlaceholder
                    text: root.model.email
                    onTextEdited: root.model.email = text
                }
                AuthFieldDivider { Layout.fillWidth: true }
                PasswordRow {
                    objectName: "password"
                    Layout.fillWidth: true
                    placeholder: root.texts.passwordPlaceholder
                    value: root.model.password
                    hidden: root.model.hidesPassword
                    showsEye: true
                    eyeSymbolName: root.model.eyeSymbolName
                    eyeHelp: root.model.eyeHelp
                    onEdited: (text) => root.model.password = text
                    onSubmitted: root.model.submit()
                    onEyeClicked: root.model.toggleHidesPassword()
                }
                AuthFieldDivider { Layout.fillWidth: true }
                PasswordRow {
                    objectName: "confirmPassword"
                    Layout.fillWidth: true
                    placeholder: root.texts.confirmPasswordPlaceholder
                    value: root.model.confirmPassword
                    hidden: root.model.hidesPassword
                    onEdited: (text) => root.model.confirmPassword = text
                    onSubmitted: root.model.submit()
                }
            }
        }

        AuthErrorLine {
            objectName: "errorLine"
            animated: root.entranceAnimated
            Layout.fillWidth: true
            message: root.model.errorMessage
        }

        AuthCheckBox {
            objectName: "offersCheckBox"
            Layout.fillWidth: true
            text: root.texts.offers
            checked: root.model.wantsOffers
            onToggled: root.model.wantsOffers = checked
        }

        AuthProminentButton {
            objectName: "submitButton"
            Layout.fillWidth: true
            text: root.texts.submit
            busy: root.model.isSigningUp
            enabled: !root.model.isSigningUp
            onClicked: root.model.submit()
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
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            Text {
                text: root.texts.haveAccount
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineFontSize
            }
            AuthPlainButton {
                objectName: "signInButton"
                text: root.texts.signIn
                onClicked: root.model.showSignIn()
            }
        }
    }
}
