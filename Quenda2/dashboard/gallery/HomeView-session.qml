import QtQuick
import Quenda.UI
import Quenda.Dashboard

// A session open at 44.1 kHz, recent sessions filling the strip.
Rectangle {
    implicitWidth: 1280
    implicitHeight: 760
    color: Theme.windowBackground

    DashboardPreview {
        id: preview
        connection: "session"
        sampleRate: 44100
        bitDepth: 24
        recentsCount: 5
    }
    HomeView {
        anchors.fill: parent
        viewModel: preview.viewModel
        animated: false
    }
}
