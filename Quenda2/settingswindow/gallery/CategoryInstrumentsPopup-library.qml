import QtQuick
import Quenda.UI
import Quenda.Settings

// The Library tab of the second category searched for "sn": Drums' snare shows its owner.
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
        CategoryInstrumentsPopup {
            id: popup
            pane: preview.model.importsPane
            categoryID: rows.count > 1 ? rows.itemAt(1).categoryID : ""
            onOpened: {
                popup.editor.tab = 1
                popup.editor.searchText = "sn"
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
