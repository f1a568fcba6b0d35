import QtQuick
import Quenda.UI
import Quenda.Dashboard

// Pro Tools runs without a session; the check label shows.
Rectangle {
    implicitWidth: 1280
    implicitHeight: 760
    color: Theme.windowBackground

    DashboardPreview {
        id: preview
        connection: "noSession"
        showsCheck: true
        recentsCount: 3
    }
    HomeView {
        anchors.fill: parent
        viewModel: preview.viewModel
        animated: false
    }
}
