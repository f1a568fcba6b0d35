import QtQuick
import Quenda.UI
import Quenda.Export

// The track picker with its first row reached by Tab: the focus ring inside the row.
Rectangle {
    id: fixture

    implicitWidth: 320
    implicitHeight: 300
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "tracksCollapsed"
    }
    PrintTrackPicker {
        id: picker
        x: 0
        y: 0
        width: parent.width
        height: parent.height
        sheet: preview.sheet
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

    // Once the rows are made.
    Timer {
        running: true
        interval: 0
        onTriggered: {
            const row = fixture.named(picker, "trackRow0")
            if (row)
                row.forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
