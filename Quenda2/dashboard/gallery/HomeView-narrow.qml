import QtQuick
import Quenda.UI
import Quenda.Dashboard

// A narrow window: small margins, mini cards, a 120-point drop zone.
Rectangle {
    implicitWidth: 640
    implicitHeight: 860
    color: Theme.windowBackground

    DashboardPreview {
        id: preview
        connection: "noSession"
    }
    HomeView {
        anchors.fill: parent
        viewModel: preview.viewModel
        animated: false
    }
}
