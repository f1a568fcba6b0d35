import QtQuick
import Quenda.UI
import Quenda.Export

// The create-print row reached by Tab: its focus ring round the dashed outline.
Rectangle {
    implicitWidth: 640
    implicitHeight: 80
    color: Theme.windowBackground

    CreateCustomPrintRow {
        id: createRow
        x: 26
        y: 20
        width: parent.width - 52
        animatesHover: false
    }

    // Once the row is laid out.
    Timer {
        running: true
        interval: 0
        onTriggered: createRow.forceActiveFocus(Qt.TabFocusReason)
    }
}
