import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// The sheet's footer: Cancel (Escape, unless Escape is the way home) and the save button
// (Return), enabled while the draft can be saved.
Item {
    id: footer

    required property PrintEditorSheetModel editor

    signal saveRequested()
    signal cancelRequested()

    implicitHeight: row.implicitHeight + 28

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        spacing: 10

        Item {
            Layout.fillWidth: true
        }

        SecondaryButtonStyleChoice {
            objectName: "cancelButton"
            text: "Cancel"
            onClicked: footer.cancelRequested()
        }

        PrimaryButtonStyleChoice {
            objectName: "saveButton"
            text: footer.editor.saveTitle
            enabled: footer.editor.canSave
            onClicked: footer.saveRequested()
            OnboardingAnchor.name: "printEditorCommit"
        }
    }

    Shortcut {
        objectName: "cancelShortcut"
        sequence: footer.editor.cancelShortcut
        enabled: footer.editor.cancelShortcut !== ""
        onActivated: footer.cancelRequested()
    }
    Shortcut {
        objectName: "saveShortcut"
        sequences: ["Return", "Enter"]
        enabled: footer.editor.canSave && KeyRouting.barKeysAllowed
        onActivated: footer.saveRequested()
    }
}
