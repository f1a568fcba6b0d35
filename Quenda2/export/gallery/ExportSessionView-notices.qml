import QtQuick
import Quenda.UI
import Quenda.Export

// The export screen on the print settings with Pro Tools unreadable and another session open.
Item {
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenPreview {
        id: preview
        subScreen: 1
        readProblem: true
        switchedToSession: "Other Song"
    }

    ExportSessionView {
        id: view
        anchors.fill: parent
        host: preview.host
    }

}
