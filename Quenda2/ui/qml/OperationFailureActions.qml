import QtQuick
import Quenda.UI

// The close of a failed operation: the message, an optional reassurance, and "Try Again" (when the
// failure is recoverable) beside the back button. Return presses the default button. The owner
// handles `retry` and `back`.
FocusScope {
    id: root

    property string message
    // Empty: no reassurance.
    property string reassurance
    property bool isRecoverable: false
    property string backTitle
    readonly property OperationFailureActionsModel model: actionsModel

    signal retry()
    signal back()

    OperationFailureActionsModel {
        id: actionsModel
        message: root.message
        reassurance: root.reassurance
        isRecoverable: root.isRecoverable
        backTitle: root.backTitle
        onRetry: root.retry()
        onBack: root.back()
    }

    implicitWidth: Math.max(messageText.implicitWidth, reassuranceText.visible ? reassuranceText.implicitWidth : 0,
                            buttons.implicitWidth)
    implicitHeight: buttons.y + buttons.height
    focus: true

    Keys.onReturnPressed: actionsModel.pressDefault()
    Keys.onEnterPressed: actionsModel.pressDefault()

    Text {
        id: messageText
        objectName: "message"
        width: root.width
        text: actionsModel.message
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadlineFontSize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Text {
        id: reassuranceText
        objectName: "reassurance"
        visible: actionsModel.hasReassurance
        y: messageText.height + actionsModel.textSpacing + actionsModel.reassuranceTopPadding
        width: root.width
        text: actionsModel.reassurance
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadlineFontSize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Row {
        id: buttons
        objectName: "buttons"
        anchors.horizontalCenter: parent.horizontalCenter
        y: (reassuranceText.visible ? reassuranceText.y + reassuranceText.height : messageText.height)
           + actionsModel.spacing
        spacing: actionsModel.buttonSpacing

        // The platform's push buttons, the default one prominent as the platform draws it.
        QuendaButton {
            objectName: "retryButton"
            visible: actionsModel.showsRetry
            text: actionsModel.retryTitle
            buttonStyle: actionsModel.retryIsDefault ? ButtonStyleModel.SystemProminent
                                                     : ButtonStyleModel.SystemBordered
            onClicked: actionsModel.pressRetry()
        }

        QuendaButton {
            objectName: "backButton"
            text: actionsModel.backTitle
            buttonStyle: actionsModel.backIsDefault ? ButtonStyleModel.SystemProminent
                                                    : ButtonStyleModel.SystemBordered
            onClicked: actionsModel.pressBack()
        }
    }
}
