import QtQuick
import VEditor

// The grid over the clips: one line per entry, in the editor's ink at the entry's alpha. Takes no
// clicks.
Item {
    id: grid
    property var lines: []
    clip: true

    Repeater {
        model: grid.lines
        Rectangle {
            required property var modelData
            x: modelData.x
            width: 1
            height: grid.height
            color: EditorStyle.primaryAt(modelData.alpha)
        }
    }
}
