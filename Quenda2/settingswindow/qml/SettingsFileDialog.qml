import QtQuick
import Quenda.UI

// A file or folder chooser, active while it is open. Choosing a file or a folder is the program's
// own panel, in the theme and opening in `currentFolder` (else Music, else home). Saving under a
// typed name is still the desktop's dialog, made only while it is open (it keeps resources of its
// own) from a file of its own, so that Qt Quick Dialogs is loaded when the first one opens.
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
        if (saving) {
            setSource(Qt.resolvedUrl("SettingsFileChooser.qml"), { request: dialog })
            active = true
            return
        }
        active = true
        panel.open(dialog)
    }

    active: false

    OpenPanelRequest {
        id: panel
        folderMode: dialog.folderMode
        nameFilters: dialog.nameFilters
        startingFolder: dialog.currentFolder
        onIsPresentedChanged: if (!isPresented) dialog.active = false
        onChosen: location => dialog.chosen(location)
    }
}
