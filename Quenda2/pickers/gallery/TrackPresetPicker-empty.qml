import QtQuick
import Quenda.UI
import Quenda.Pickers

// The track preset picker over a folder without presets.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 400
    implicitHeight: 320

    TrackPresetPicker {
        id: picker
        x: 16
        y: 16
        width: 260
    }

    // A pop-over opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) picker.open()
    Component.onCompleted: if (inWindow) picker.open()
}
