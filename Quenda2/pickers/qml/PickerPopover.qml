import QtQuick
import QtQuick.Controls
import Quenda.UI

// The pop-over of a picker, below its button and kept inside the window; Escape or a press
// outside closes it.
Popup {
    id: popover
    y: parent ? parent.height + 4 : 0
    margins: 8
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    background: Rectangle {
        color: Theme.dialogBackground
        radius: 10
        border.color: Theme.separator
        border.width: 1
    }
}
