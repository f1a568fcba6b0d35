import QtQuick
import Quenda.UI
import Quenda.Pickers

// The routing folder picker with two folders ticked, open.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 360
    implicitHeight: 360

    RoutingFolderPicker {
        id: picker
        x: 16
        y: 16
        width: 240
        options: ["Drums", "Bass", "Guitars", "Vocals"]
        selection: ["Drums", "Vocals"]
    }

    // A pop-over opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) picker.open()
    Component.onCompleted: if (inWindow) picker.open()
}
