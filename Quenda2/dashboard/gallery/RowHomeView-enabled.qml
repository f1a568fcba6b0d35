import QtQuick
import Quenda.UI
import Quenda.Dashboard

// The "Open a Session…" row.
Rectangle {
    implicitWidth: 360
    implicitHeight: 90
    color: Theme.windowBackground

    RowHomeView {
        x: 20; y: 16; width: 320
        model: RowHomeViewModel { element: HomeButton.OrganizeOpenExistingSession }
    }
}
