import QtQuick

// A file or folder dialog made only while it is open: the desktop's dialogs keep resources of
// their own, so none stands ready in a pane that may never ask for one. The dialogs are made from
// files of their own, so that Qt Quick Dialogs is loaded when the first one opens, not with the pane.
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
        setSource(Qt.resolvedUrl(folderMode ? "SettingsFolderChooser.qml" : "SettingsFileChooser.qml"), { request: dialog })
        active = true
    }

    active: false
}
