import QtQuick
import Quenda.UI
import Quenda.Pickers

// The route picker open over the demo session's outputs, buses and routing folders, a bus chosen.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 400
    implicitHeight: 560

    RouteDestinationPicker {
        id: picker
        x: 16
        y: 16
        width: 260
        options: [{name: "Out 1-2", type: "out"}, {name: "Bus 10", type: "bus"}, {name: "bus 2", type: "bus"},
            {name: "Mix Bus", type: "bus"}, {name: "Reverb  Inactive.", type: "bus"}, {name: "Drums", type: "folder"},
            {name: "Vocals", type: "folder"}]
        selection: ({name: "Mix Bus", type: "bus"})
    }

    // A pop-over opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) picker.open()
    Component.onCompleted: if (inWindow) picker.open()
}
