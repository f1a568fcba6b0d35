import QtQuick
import Quenda.UI

// Failure actions, recoverable: true.
Rectangle {
    width: 380
    height: 130
    color: Theme.windowBackground

    OperationFailureActions {
        x: 24
        y: 20
        width: 332
        message: "Pro Tools stopped answering while the session opened."
        reassurance: "Your Pro Tools session was not modified."
        isRecoverable: true
        backTitle: "Back to Home"
    }
}
