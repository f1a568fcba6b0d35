import QtQuick
import Quenda.UI

// A phase row in the state Warning, with a detail line.
Rectangle {
    width: 360
    height: 70
    color: Theme.windowBackground

    OperationPhaseRow {
        x: 16
        y: 16
        width: 328
        title: "Bounce \u201cDrums\u201d print"
        phaseState: OperationPhase.Warning
        detail: "48 kHz \u00b7 24-bit WAV, written to Bounced Files"
    }
}
