import QtQuick
import Quenda.UI
import QtQuick.Layouts
import Quenda.Dashboard

// A column heading over its cards.
Rectangle {
    implicitWidth: 380
    implicitHeight: 200
    color: Theme.windowBackground

    StartWorkflowSection {
        x: 20; y: 16; width: 340
        title: "Organize Session"
        subtitle: "Rename, reorder and recolor tracks"
        RowHomeView {
            Layout.fillWidth: true
            model: RowHomeViewModel { element: HomeButton.OrganizeOpenExistingSession }
        }
    }
}
