import QtQuick
import Quenda.UI

// The program's open panel over a fixed tree of made-up folders. A folder whose entries cannot be read: the panel says so and chooses nothing.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 800
    implicitHeight: 560

    FileAndFolderPickerPreview {
        id: preview
        scene: FileAndFolderPickerPreview.UnreadableFolder
    }

    FileAndFolderPicker {
        id: panel
        model: preview.model
    }

    // A pop-up opens only once the fixture sits in a window, and the panel learns of the window
    // after the fixture does.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) Qt.callLater(panel.open)
    Component.onCompleted: if (inWindow) panel.open()
}
