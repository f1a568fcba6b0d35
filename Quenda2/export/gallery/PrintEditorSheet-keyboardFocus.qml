import QtQuick
import Quenda.UI
import Quenda.Export

// Editing "Drum Stem" with the mix source section's disclosure reached by Tab: its focus ring.
Item {
    id: fixture

    // Captured at rest.
    UiEnvironment.reduceMotion: true
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight

    PrintEditorSheetPreview {
        id: preview
        mode: "edit"
    }

    PrintEditorSheet {
        id: sheet
        anchors.fill: parent
        model: preview.model
    }

    function named(item, name) {
        if (item.objectName === name && item.visible)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = fixture.named(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Once the sections are laid out.
    Timer {
        running: true
        interval: 0
        onTriggered: {
            const disclosure = fixture.named(sheet, "mixSourceDisclosure")
            if (disclosure)
                disclosure.forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
