import QtQuick
import Quenda.UI

// A phase that has lasted 8 seconds: the elaboration shows under the phase.
Rectangle {
    width: 360
    height: 110
    color: Theme.windowBackground

    OperationProgressHeader {
        x: 16
        y: 16
        width: 328
        phase: "Opening session in Pro Tools\u2026"
        elaboration: "Pro Tools is still working. A large session, or a cold launch, can take a while \u2014 nothing has gone wrong yet."
        previewTakingLong: true
    }
}
