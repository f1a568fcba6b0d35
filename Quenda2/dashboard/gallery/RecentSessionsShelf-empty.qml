import QtQuick
import Quenda.UI
import Quenda.Dashboard

// No recent sessions yet.
Rectangle {
    implicitWidth: 700
    implicitHeight: 110
    color: Theme.windowBackground

    RecentSessionsShelf {
        x: 20; y: 10; width: 660
        model: RecentSessionsShelfModel {}
    }
}
