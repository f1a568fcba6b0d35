import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's save panel over a fixed tree of made-up folders. A preset saved from the preset bar: the folder's folders, then the presets there, with the proposed name.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 800
    implicitHeight: 560

    SavePanelPreview {
        id: preview
        scene: SavePanelPreview.FolderWithPresets
    }

    SettingsSavePanel {
        id: panel
        model: preview.model
        acceptText: preview.acceptText
    }

    // A pop-up opens only once the fixture sits in a window, and the panel learns of the window
    // after the fixture does.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) Qt.callLater(panel.open)
    Component.onCompleted: if (inWindow) panel.open()
}
