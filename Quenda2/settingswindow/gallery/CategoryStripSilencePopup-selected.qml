import QtQuick
import Quenda.UI
import Quenda.Settings

// The strip-silence values with two categories selected, a grouped 1,250 ms pad.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 420
    implicitHeight: 560

    SettingsWindowPreview { id: preview; state: "imports" }
    Repeater {
        id: rows
        model: preview.model.importsPane ? preview.model.importsPane.rows : null
        delegate: Item {
            required property string categoryID
        }
    }
    Item {
        id: anchor
        x: 16
        y: 8
        width: 68
        height: 0
        CategoryStripSilencePopup {
            id: popup
            pane: preview.model.importsPane
            categoryID: rows.count > 0 ? rows.itemAt(0).categoryID : ""
            selection: ["a", "b"]
            onOpened: {
                popup.editor.commitText(2, "1250")
            }
        }
    }

    // A pop-over opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) popup.open()
    Component.onCompleted: {
        preview.model.prepareOnAppear()
        if (inWindow)
            popup.open()
    }
}
