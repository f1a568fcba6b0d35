import QtQuick
import Quenda.UI
import Quenda.Pickers

// The routing folder picker when the loaded template has no routing folders.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 360
    implicitHeight: 320

    RoutingFolderPicker {
        id: picker
        x: 16
        y: 16
        width: 240
    }

    // A pop-over opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) picker.open()
    Component.onCompleted: if (inWindow) picker.open()
}
