import QtQuick
import Quenda.UI
import Quenda.Export

// What the global print shortcuts do: the actions by name, and where their keys are set.
Column {
    id: note

    readonly property PrintShortcutsNoteModel viewModel: noteModel

    PrintShortcutsNoteModel { id: noteModel }

    objectName: "printShortcutsNote"
    width: noteModel.width
    padding: 14
    spacing: 8

    Text {
        objectName: "noteHeading"
        width: note.width - 28
        wrapMode: Text.WordWrap
        text: noteModel.heading
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadlineFontSize
        font.weight: Font.DemiBold
        color: Theme.textPrimary
    }
    Text {
        objectName: "noteIntro"
        width: note.width - 28
        wrapMode: Text.WordWrap
        text: noteModel.intro
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionFontSize
        color: Theme.textSecondary
    }
    Column {
        spacing: 4
        Repeater {
            objectName: "noteActions"
            model: noteModel.actionTitles
            delegate: Row {
                required property string modelData
                spacing: 6
                Text {
                    objectName: "noteActionKey"
                    anchors.baseline: actionTitle.baseline
                    font.family: Theme.fontFamily
                    font.pixelSize: 9
                    color: Theme.ember
                    text: noteModel.actionKeyText
                    textFormat: Text.PlainText
                }
                Text {
                    id: actionTitle
                    text: modelData
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionFontSize
                    color: Theme.textPrimary
                }
            }
        }
    }
    Text {
        objectName: "noteFooter"
        width: note.width - 28
        wrapMode: Text.WordWrap
        text: noteModel.footer
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionFontSize
        color: Theme.textSecondary
    }
}
