import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.SignIn

// The forgot-password screen: the address and the send button, then, once a link went out, the
// confirmation in their place; the way back to sign-in stays in both.
ColumnLayout {
    id: root
    objectName: "forgotPasswordView"

    required property SignInFlowModel flowModel
    property ForgotPasswordModel model: ForgotPasswordModel { flow: root.flowModel }
    readonly property var texts: model.texts
    // Off in the gallery, which shows the screen at rest.
    property bool entranceAnimated: true

    spacing: 8

    Component.onCompleted: emailField.forceActiveFocus()

    AuthHeader {
        objectName: "header"
        Layout.fillWidth: true
        title: root.texts.title
        subtitle: root.model.subtitle
    }

    AuthCard {
        objectName: "card"
        Layout.fillWidth: true
        cornerRadius: 20
        spacing: 17
        padding: 20

        ColumnLayout {
            objectName: "form"
            Layout.fillWidth: true
            spacing: 6
            visible: !root.model.didSend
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
                    onAccepted: root.model.sendResetLink()
                }
            }
            AuthErrorLine {
                objectName: "errorLine"
                animated: root.entranceAnimated
                Layout.fillWidth: true
                message: root.model.errorMessage
            }
            AuthProminentButton {
                objectName: "sendButton"
                Layout.fillWidth: true
                Layout.topMargin: 5
                text: root.texts.send
                busy: root.model.isSending
                enabled: !root.model.isSendDisabled
                onClicked: root.model.sendResetLink()
            }
        }

        ColumnLayout {
            objectName: "confirmation"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 10
            visible: root.model.didSend
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: Theme.symbol("envelope.badge")
                textFormat: Text.PlainText
                color: Theme.ember
                font.family: Theme.iconFontFamily
                font.pixelSize: 34
            }
            Text {
                objectName: "confirmationText"
                Layout.fillWidth: true
                text: root.model.confirmation
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineFontSize
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Text {
                text: root.texts.remembered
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
