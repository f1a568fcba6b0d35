import QtQuick
import QtQuick.Dialogs

// A file or folder dialog made only while it is open: the desktop's dialogs keep resources of
// their own, so none stands ready in a pane that may never ask for one.
Loader {
    id: dialog
    property bool folderMode: false
    property bool saving: false
    property var nameFilters: []
    property url currentFolder
    property string acceptLabel
    // The file name a save dialog opens with, in the folder it opens on.
    property string suggestedName
    signal chosen(url location)

    function open() {
        active = true
    }

    active: false
    sourceComponent: folderMode ? folderChooser : fileChooser

    Component {
        id: fileChooser
        FileDialog {
            fileMode: dialog.saving ? FileDialog.SaveFile : FileDialog.OpenFile
            nameFilters: dialog.nameFilters
            // Qt's own dialog calls its button "Open" whatever it does.
            acceptLabel: dialog.acceptLabel.length > 0 ? dialog.acceptLabel : dialog.saving ? "Save" : ""
            onAccepted: {
                const location = selectedFile
                dialog.active = false
                dialog.chosen(location)
            }
            onRejected: dialog.active = false
            Component.onCompleted: {
                if (dialog.saving && dialog.suggestedName.length > 0) {
                    const folder = currentFolder.toString()
                    selectedFile = folder + (folder.endsWith("/") ? "" : "/") + encodeURIComponent(dialog.suggestedName)
                }
                open()
            }
        }
    }
    Component {
        id: folderChooser
        FolderDialog {
            currentFolder: dialog.currentFolder
            acceptLabel: dialog.acceptLabel
            onAccepted: {
                const location = selectedFolder
                dialog.active = false
                dialog.chosen(location)
            }
            onRejected: dialog.active = false
            Component.onCompleted: open()
        }
    }
}
