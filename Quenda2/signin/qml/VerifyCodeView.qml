import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.SignIn

// The verification-code screen: six boxes over one hidden field that takes the keys and pastes,
// the message line, Verify, the resend with its cool-down, and the way back to sign-up.
ColumnLayout {
    id: root
    objectName: "verifyCodeView"

    required property SignInFlowModel flowModel
    property VerificationCodeModel model: VerificationCodeModel { flow: root.flowModel }
    readonly property var texts: model.texts
    // Off in the gallery, which shows the screen at rest.
    property bool entranceAnimated: true

    spacing: 8

    Component.onCompleted: codeField.forceActiveFocus()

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
        spacing: 14
        padding: 20

        Item {
            objectName: "codeField"
            Layout.fillWidth: true
            implicitHeight: boxes.implicitHeight
            Accessible.role: Accessible.EditableText
            Accessible.name: root.texts.accessibleName
            Accessible.description: root.model.code

            AuthTextField {
                id: codeField
                objectName: "codeInput"
                anchors.centerIn: parent
                width: 1
                height: 1
                opacity: 0.02
                text: root.model.code
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: root.model.code = text
                onAccepted: root.model.submit()
                onActiveFocusChanged: root.model.codeFieldIsFocused = activeFocus
                Accessible.ignored: true
            }
            Row {
                id: boxes
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Accessible.ignored: true
                Repeater {
                    model: root.model.boxes
                    Rectangle {
                        required property int index
                        required property string modelData
                        objectName: "box" + index
                        width: 38
                        height: 44
                        radius: 8
                        color: Theme.withOpacity(Theme.textSecondary, 0.18)
                        border.width: 1
                        border.color: root.model.activeBox === index ? Theme.ember : "transparent"
                        Text {
                            anchors.centerIn: parent
                            text: parent.modelData
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            font.family: Theme.monospacedBodyFont.family
                            font.pixelSize: 18
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
            // The whole row takes the click, gaps and sides included.
            MouseArea {
                objectName: "codeFieldArea"
                anchors.fill: parent
                onClicked: codeField.forceActiveFocus()
            }
        }

        AuthErrorLine {
            objectName: "errorLine"
            animated: root.entranceAnimated
            Layout.fillWidth: true
            message: root.model.errorMessage
        }

        AuthProminentButton {
            objectName: "verifyButton"
            Layout.fillWidth: true
            text: root.texts.verify
            busy: root.model.isVerifying
            enabled: !root.model.isVerifying
            onClicked: root.model.submit()
        }

        AuthPlainButton {
            objectName: "resendButton"
            Layout.alignment: Qt.AlignHCenter
            text: root.model.resendTitle
            textSize: Theme.footnoteFontSize
            textColor: root.model.justResent ? Theme.textTertiary : Theme.textSecondary
            enabled: !root.model.justResent
            onClicked: root.model.resend()
        }

        AuthPlainButton {
            objectName: "backButton"
            Layout.alignment: Qt.AlignHCenter
            text: root.texts.back
            textSize: Theme.footnoteFontSize
            textColor: Theme.textTertiary
            onClicked: root.model.back()
        }
    }
}
