import QtQuick
import Quenda.UI
import Quenda.Dashboard

// A manual check under way: the arrow spins.
Rectangle {
    implicitWidth: 1280
    implicitHeight: 760
    color: Theme.windowBackground

    DashboardPreview {
        id: preview
        connection: "noSession"
        refreshing: true
        recentsCount: 2
    }
    HomeView {
        anchors.fill: parent
        viewModel: preview.viewModel
        animated: false
    }
}
