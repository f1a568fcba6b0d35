import QtQuick
import Quenda.UI
import Quenda.EditSession

// The confirmation over a four-track organise pass that deletes one session track.
Rectangle {
    implicitWidth: 520
    implicitHeight: 340
    color: Theme.windowBackground
    UiEnvironment.reduceMotion: true

    OrganizeCommitModel {
        id: commitModel
        Component.onCompleted: {
            preview(["Kick", "Snare", "Bass", "Vox"], ["Kick", "Snare", "Tom", "Bass", "Vox"], true)
            requestCommit()
        }
    }

    OrganizeConfirmation {
        commit: commitModel
    }
}
