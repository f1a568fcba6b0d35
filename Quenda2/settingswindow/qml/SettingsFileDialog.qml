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
    // Qt's own dialog calls its button "Open" whatever it does.
    readonly property string acceptText: acceptLabel.length > 0 ? acceptLabel : saving ? "Save" : ""

    // The file a save dialog proposes in `folder`; empty when it proposes none.
    function suggestedFile(folder) {
        if (!saving || suggestedName.length === 0)
            return ""
        const path = folder.toString()
        return path + (path.endsWith("/") ? "" : "/") + encodeURIComponent(suggestedName)
    }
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
            acceptLabel: dialog.acceptText
            onAccepted: {
                const location = selectedFile
                dialog.active = false
                dialog.chosen(location)
            }
            onRejected: dialog.active = false
            Component.onCompleted: {
                const proposed = dialog.suggestedFile(currentFolder)
                if (proposed.length > 0)
                    selectedFile = proposed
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
