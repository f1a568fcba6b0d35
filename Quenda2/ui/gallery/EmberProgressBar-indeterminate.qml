import QtQuick
import Quenda.UI

// Progress not yet known: the header shows a spinner beside the phase in place of the bar.
Rectangle {
    width: 360
    height: 60
    color: Theme.windowBackground

    OperationProgressHeader {
        x: 16
        y: 16
        width: 328
        phase: "Preparing the session\u2026"
    }
}
