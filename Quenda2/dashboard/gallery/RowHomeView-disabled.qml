import QtQuick
import Quenda.UI
import Quenda.Dashboard

// A row the surroundings disable.
Rectangle {
    implicitWidth: 360
    implicitHeight: 90
    color: Theme.windowBackground

    RowHomeView {
        x: 20; y: 16; width: 320
        model: RowHomeViewModel { element: HomeButton.ExportOpenExistingSession; isEnabled: false }
    }
}
