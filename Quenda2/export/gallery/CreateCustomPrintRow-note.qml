import QtQuick
import Quenda.UI
import Quenda.Export

// The print-shortcuts note as the info button's popover shows it.
Rectangle {
    implicitWidth: 320
    implicitHeight: 200
    color: Theme.windowBackground

    Rectangle {
        anchors.centerIn: parent
        width: note.width
        height: note.height
        radius: 8
        color: Theme.dialogBackground
        border.width: 1
        border.color: Theme.separator
        PrintShortcutsNote { id: note }
    }
}
