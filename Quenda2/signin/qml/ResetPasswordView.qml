import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.SignIn

// The reset-password sheet, 340 points wide: the new password twice, the message line and the
// save button. `finished` once the new password is saved (the sheet closes, the user is in).
Item {
    id: root

    required property QtObject authManager
    property ResetPasswordModel model: ResetPasswordModel { authManager: root.authManager }
    readonly property var texts: model.texts
    // Off in the gallery, which shows the screen at rest.
    property bool entranceAnimated: true
    readonly property real inset: 23
    signal finished()

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 2 * inset

    Connections {
        target: root.model
        function onFinished() { root.finished() }
    }

    Component.onCompleted: passwordField.forceActiveFocus()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: root.inset
        spacing: 17

        AuthHeader {
            objectName: "header"
            Layout.fillWidth: true
            titleSize: Theme.title2FontSize
            title: root.texts.title
            subtitle: root.texts.subtitle
        }
        AuthCard {
            Layout.fillWidth: true
            AuthTextField {
                id: passwordField
                objectName: "passwordField"
                Layout.fillWidth: true
                secure: true
                placeholderText: root.texts.passwordPlaceholder
                text: root.model.password
                onTextEdited: root.model.password = text
            }
            AuthFieldDivider { Layout.fillWidth: true }
            AuthTextField {
                objectName: "confirmField"
                Layout.fillWidth: true
                secure: true
                placeholderText: root.texts.confirmPlaceholder
                text: root.model.confirmPassword
                onTextEdited: root.model.confirmPassword = text
                onAccepted: root.model.save()
            }
        }
        AuthErrorLine {
            objectName: "messageLine"
            animated: root.entranceAnimated
            Layout.fillWidth: true
            message: root.model.validationMessage
        }
        AuthProminentButton {
            objectName: "saveButton"
            Layout.fillWidth: true
            text: root.texts.save
            busy: root.model.isSaving
            enabled: !root.model.isSaveDisabled
            onClicked: root.model.save()
        }
    }
}
