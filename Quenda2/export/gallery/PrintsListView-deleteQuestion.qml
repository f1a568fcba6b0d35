import QtQuick
import Quenda.UI
import Quenda.Export

// The Delete key's question for three selected prints, as its dialog shows it.
Rectangle {
    implicitWidth: 340
    implicitHeight: 250
    color: Theme.windowBackground

    PrintsListPreview {
        id: preview
        scene: "selection"
    }
    PrintsListViewModel {
        id: list
        model: preview.model
    }
    Rectangle {
        anchors.centerIn: parent
        width: question.width + 2 * Theme.dialogPadding
        height: question.height + 2 * Theme.dialogPadding
        radius: Theme.dialogCornerRadius
        color: Theme.dialogBackground
        border.width: 1
        border.color: Theme.separator
        PrintsListConfirmContent {
            id: question
            anchors.centerIn: parent
            width: 276
            title: list.keyboardDeleteTitle
            message: list.deleteMessage
            destructiveTitle: list.keyboardDeleteButtonTitle
        }
    }
}
