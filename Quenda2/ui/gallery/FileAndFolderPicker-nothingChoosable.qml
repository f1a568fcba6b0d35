import QtQuick
import Quenda.UI

// The program's open panel over a fixed tree of made-up folders. A panel for one audio file over a folder without audio or folders.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 800
    implicitHeight: 560

    FileAndFolderPickerPreview {
        id: preview
        scene: FileAndFolderPickerPreview.NothingChoosable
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
