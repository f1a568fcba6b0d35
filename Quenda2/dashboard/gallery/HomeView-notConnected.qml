import QtQuick
import Quenda.UI
import Quenda.Dashboard

// No Pro Tools runs; no recent sessions.
Rectangle {
    implicitWidth: 1280
    implicitHeight: 760
    color: Theme.windowBackground

    DashboardPreview {
        id: preview
        connection: "notConnected"
    }
    HomeView {
        anchors.fill: parent
        viewModel: preview.viewModel
        animated: false
    }
}
