import QtQuick
import Quenda.UI

// The one focus ring of the program: drawn around its parent while the parent has the focus from
// the keyboard (`shown`), a little outside it, in the theme's focus colour. A control puts one
// inside itself:
//     FocusRing { shown: control.visualFocus; radius: 10 }
Rectangle {
    id: ring

    property bool shown: false
    // The gap between the control's edge and the ring.
    property real gap: 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -(gap + border.width)
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: Theme.focusRing
    antialiasing: true
    z: 1000
}
