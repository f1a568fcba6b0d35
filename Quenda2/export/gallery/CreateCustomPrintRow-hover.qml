import QtQuick
import Quenda.UI
import Quenda.Export

// The create-print row with the pointer over it: ember title on a faint fill.
Rectangle {
    implicitWidth: 640
    implicitHeight: 80
    color: Theme.windowBackground

    CreateCustomPrintRow {
        id: createRow
        x: 26
        y: 20
        width: parent.width - 52
        // Drawn at once, without the hover's fade.
        animatesHover: false
        Component.onCompleted: createRow.viewModel.isHover = true
    }
}
