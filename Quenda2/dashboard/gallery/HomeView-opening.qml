import QtQuick
import Quenda.UI
import Quenda.Dashboard

// A recent session being opened in Pro Tools: the header says which, with a spinner.
Rectangle {
    implicitWidth: 1280
    implicitHeight: 760
    color: Theme.windowBackground

    DashboardPreview {
        id: preview
        connection: "noSession"
        recentsCount: 3
        opening: "Drum Overdubs"
    }
    HomeView {
        anchors.fill: parent
        viewModel: preview.viewModel
        animated: false
    }
}
