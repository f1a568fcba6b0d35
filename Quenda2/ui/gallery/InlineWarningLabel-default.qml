import QtQuick
import Quenda.UI

// A short warning and one that wraps over several lines in a narrow row.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 300
    implicitHeight: labels.implicitHeight + 32

    Column {
        id: labels
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        InlineWarningLabel {
            width: parent.width
            message: "This session has no tracks to place under — pick another placement."
        }
        InlineWarningLabel {
            width: parent.width
            message: "Two of the tracks you picked have no clips at the playhead, so nothing would be placed under them."
        }
    }
}
