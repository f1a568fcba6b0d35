import QtQuick
import Quenda.UI
import Quenda.Pickers

// The track preset picker with presets in subfolders tagged by their folder.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 400
    implicitHeight: 400

    TrackPresetPicker {
        id: picker
        x: 16
        y: 16
        width: 260
        presets: [{name: "Bass DI"}, {name: "Lead Vocal", folder: "Vox"}, {name: "Room Kit", folder: "Drums/Rooms"}]
        storedName: "Lead Vocal"
    }

    // A pop-over opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) picker.open()
    Component.onCompleted: if (inWindow) picker.open()
}
