import QtQuick
import Quenda.UI
import Quenda.Dashboard

// More sessions than fit: the strip scrolls.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 120
    color: Theme.windowBackground

    RecentSessionsShelf {
        x: 20; y: 10; width: 960
        model: RecentSessionsShelfModel { Component.onCompleted: preview(5) }
    }
}
