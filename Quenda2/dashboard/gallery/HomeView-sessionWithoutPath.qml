import QtQuick
import Quenda.UI
import Quenda.Dashboard

// An unsaved session: Organise asks to save it first, Export is live.
Rectangle {
    implicitWidth: 1280
    implicitHeight: 760
    color: Theme.windowBackground

    DashboardPreview {
        id: preview
        connection: "session"
        sessionName: "Untitled Session"
        sessionHasPath: false
        sampleRate: 48000
        bitDepth: 32
    }
    HomeView {
        anchors.fill: parent
        viewModel: preview.viewModel
        animated: false
    }
}
