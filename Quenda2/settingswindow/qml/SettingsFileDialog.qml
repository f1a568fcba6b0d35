import QtQuick
import Quenda.UI
import Quenda.Settings

// A file or folder chooser, active while it is open. Choosing a file or a folder is the program's
// own open panel, in the theme and opening in `currentFolder` (else Music, else home). Saving is
// the settings window's own save panel (SettingsSavePanel.qml), opening in `currentFolder` (else
// home) with `suggestedName` in its name field.
Loader {
    id: dialog
    property bool folderMode: false
    property bool saving: false
    property var nameFilters: []
    property url currentFolder
    property string acceptLabel
    // The file name a save panel opens with, in the folder it opens on.
    property string suggestedName
    // The extension a save panel gives every file it saves (without the dot).
    property string fileExtension
    readonly property string acceptText: acceptLabel.length > 0 ? acceptLabel : saving ? "Save" : ""

    signal chosen(url location)

    function open() {
        if (saving) {
            sourceComponent = savePanel
            active = true
            return
        }
        active = true
        panel.open(dialog)
    }

    active: false

    Component {
        id: savePanel
        SettingsSavePanel {
            acceptText: dialog.acceptText
            model: SavePanelModel {
                fileExtension: dialog.fileExtension
                onChosen: file => {
                    dialog.active = false
                    dialog.chosen(file)
                }
                onCancelled: dialog.active = false
            }
            Component.onCompleted: {
                model.begin(dialog.currentFolder, dialog.suggestedName)
                open()
            }
        }
    }

    OpenPanelRequest {
        id: panel
        folderMode: dialog.folderMode
        nameFilters: dialog.nameFilters
        startingFolder: dialog.currentFolder
        onIsPresentedChanged: if (!isPresented) dialog.active = false
        onChosen: location => dialog.chosen(location)
    }
}
