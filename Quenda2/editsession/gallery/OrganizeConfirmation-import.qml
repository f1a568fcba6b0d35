import QtQuick
import Quenda.UI
import Quenda.EditSession

// The confirmation over a two-file import into the new session "Album", made and open in Pro Tools.
Rectangle {
    implicitWidth: 520
    implicitHeight: 340
    color: Theme.windowBackground
    UiEnvironment.reduceMotion: true

    OrganizeCommitModel {
        id: commitModel
        Component.onCompleted: {
            previewImport(["Bass DI", "Lead Vox"], "Album", true)
            requestCommit()
        }
    }

    OrganizeConfirmation {
        commit: commitModel
    }
}
