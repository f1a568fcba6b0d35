import QtQuick
import QtQuick.Dialogs

// The desktop's file dialog of a SettingsFileDialog, open while it is made.
FileDialog {
    required property SettingsFileDialog request

    fileMode: request.saving ? FileDialog.SaveFile : FileDialog.OpenFile
    currentFolder: request.currentFolder
    nameFilters: request.nameFilters
    acceptLabel: request.acceptText
    onAccepted: {
        const location = selectedFile
        const asked = request
        asked.active = false
        asked.chosen(location)
    }
    onRejected: request.active = false
    Component.onCompleted: {
        const proposed = request.suggestedFile(currentFolder)
        if (proposed.length > 0)
            selectedFile = proposed
        open()
    }
}
