import QtQuick
import Quenda.UI
import Quenda.Pickers

// The template track picker with an aux and a VCA tagged, a track chosen.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 400
    implicitHeight: 400

    TemplateTrackPicker {
        id: picker
        x: 16
        y: 16
        width: 260
        tracks: [{name: "Kick", kind: "audio"}, {name: "Snare", kind: "audio"}, {name: "Verb", kind: "aux"},
            {name: "Drums", kind: "vca"}]
        storedName: "Verb"
    }

    // A pop-over opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) picker.open()
    Component.onCompleted: if (inWindow) picker.open()
}
