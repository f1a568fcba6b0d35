import QtQuick
import Quenda.UI
import Quenda.Export

// "Destination": the folder the run's files go to (the chosen one, else the session's default)
// and the button that opens the folder chooser.
PrintSettingsCard {
    id: card

    required property PrintSettingsModel settings

    title: "Destination"
    OnboardingAnchor.name: "exportSettingsDestination"

    Item {
        width: card.panelWidth
        implicitHeight: Math.max(saveIn.implicitHeight, folderButton.implicitHeight)

        Text {
            id: saveIn
            anchors.verticalCenter: parent.verticalCenter
            text: "Save In"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyFontSize
            color: Theme.textSecondary
        }
        Text {
            id: folderLabel
            objectName: "folderLabel"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: folderButton.left
            anchors.rightMargin: 8
            width: Math.min(implicitWidth, parent.width - saveIn.implicitWidth - folderButton.width - 24)
            horizontalAlignment: Text.AlignRight
            text: card.settings.folderLabel
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideMiddle
            font: Theme.subheadlineFont
            color: card.settings.folderIsCustom ? Theme.textSecondary : Theme.textTertiary
        }
        PrintSettingsIconButton {
            id: folderButton
            objectName: "chooseFolderButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            symbolName: "folder"
            help: "Choose a folder"
            onClicked: card.settings.chooseFolder(folderButton)
        }
    }
}
