import QtQuick
import Quenda.UI
import Quenda.Dashboard

// Two sessions of one name: each card names the folder that tells them apart; the second's file
// is gone, and its card says so.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 120
    color: Theme.windowBackground

    RecentSessionsShelf {
        x: 20; y: 10; width: 960
        model: RecentSessionsShelfModel { Component.onCompleted: previewNamesakes() }
    }
}
