import QtQuick
import QtQuick.Dialogs

// The desktop's folder dialog of a SettingsFileDialog, open while it is made.
FolderDialog {
    required property SettingsFileDialog request

    currentFolder: request.currentFolder
    acceptLabel: request.acceptLabel
    onAccepted: {
        const location = selectedFolder
        const asked = request
        asked.active = false
        asked.chosen(location)
    }
    onRejected: request.active = false
    Component.onCompleted: open()
}
