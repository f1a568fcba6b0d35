import QtQuick
import VEditor

// The mute and solo picker in its three states: none, muted, soloed.
Rectangle {
    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 40
    color: EditorInk.canvas

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 24
        MuteSoloPicker { selection: MuteSoloPickerModel.None }
        MuteSoloPicker { selection: MuteSoloPickerModel.Mute }
        MuteSoloPicker { selection: MuteSoloPickerModel.Solo }
    }
}
