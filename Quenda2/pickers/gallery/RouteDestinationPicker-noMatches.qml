import QtQuick
import Quenda.UI
import Quenda.Pickers

// The route picker searched for a name no route holds.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 400
    implicitHeight: 320

    RouteDestinationPicker {
        id: picker
        x: 16
        y: 16
        width: 260
        options: [{name: "Mix Bus", type: "bus"}]
        // Searched once open: each opening starts with an empty search.
        onIsPresentedChanged: if (isPresented) model.query = "zzz"
    }

    // A pop-over opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) picker.open()
    Component.onCompleted: if (inWindow) picker.open()
}
