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
            currentFolder: dialog.currentFolder
            nameFilters: dialog.nameFilters
            acceptLabel: dialog.acceptLabel
            onAccepted: {
                const location = selectedFile
                dialog.active = false
                dialog.chosen(location)
            }
            onRejected: dialog.active = false
            Component.onCompleted: open()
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
