import QtQuick
import Quenda.UI
import Quenda.Content
import Quenda.Dashboard

// The main window's content on the dashboard screen, over stand-in services: a session open,
// three recent sessions.
Item {
    implicitWidth: 1250
    implicitHeight: 726

    ContentViewPreview {
        id: preview
    }
    DashboardPreview {
        id: dashboard
        connection: "session"
        sessionName: "Demo"
        recentsCount: 3
    }

    // Built once the preview is on its screen, so it shows that screen at rest.
    Loader {
        id: view
        anchors.fill: parent
        active: false
        sourceComponent: Component {
            ContentView {
                viewModel: preview.viewModel
                dashboardScreen: Component {
                    HomeView {
                        viewModel: dashboard.viewModel
                        animated: false
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        preview.screen = ContentScreen.Dashboard
        view.active = true
    }
}
