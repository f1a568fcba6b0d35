import QtQuick
import Quenda.UI

// A header with known progress: the bar and its percentage above the phase.
Rectangle {
    width: 360
    height: 70
    color: Theme.windowBackground

    OperationProgressHeader {
        x: 16
        y: 16
        width: 328
        phase: "Analyzing track 3 of 5\u2026"
        fraction: 0.4
        elaboration: "Each track is being classified from its audio. Long tracks take longer; the count keeps moving."
    }
}
