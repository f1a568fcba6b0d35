import QtQuick
import Quenda.UI
import Quenda.Export

// The prints list with the first tracks pill that opens a panel reached by Tab: its focus ring.
Rectangle {
    id: fixture

    implicitWidth: 1180
    implicitHeight: 620
    color: Theme.windowBackground

    PrintsListPreview {
        id: preview
        scene: "several"
    }
    PrintsListView {
        id: list
        anchors.fill: parent
        model: preview.model
    }

    function named(item, name) {
        if (item.objectName === name && item.visible && item.enabled)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = fixture.named(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Once the rows are laid out.
    Timer {
        running: true
        interval: 0
        onTriggered: {
            const pill = fixture.named(list, "tracksPill")
            if (pill)
                pill.forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
