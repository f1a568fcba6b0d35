import QtQuick
import Quenda.UI
import Quenda.Dashboard

// A compact window: stacked columns, no title, no recents.
Rectangle {
    implicitWidth: 900
    implicitHeight: 900
    color: Theme.windowBackground

    DashboardPreview {
        id: preview
        connection: "session"
        sampleRate: 48000
        bitDepth: 24
        recentsCount: 3
    }
    HomeView {
        anchors.fill: parent
        viewModel: preview.viewModel
        animated: false
    }
}
