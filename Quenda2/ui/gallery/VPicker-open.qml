import QtQuick
import Quenda.UI

// The pop-up open over its row.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 420
    implicitHeight: 200

    VPicker {
        id: picker
        x: 16
        y: 16
        width: parent.width - 32
        title: "Import At"
        items: ["Session Start", "Selection", "Marker"]
        selectedItem: "Selection"
    }

    // A pop-up opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    function openPopUp() {
        picker.openPopUp()
    }
    onInWindowChanged: if (inWindow) openPopUp()
    Component.onCompleted: if (inWindow) openPopUp()
}
