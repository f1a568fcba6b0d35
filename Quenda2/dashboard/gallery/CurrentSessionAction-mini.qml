import QtQuick
import Quenda.UI
import Quenda.Dashboard

// The mini form of narrow windows.
Rectangle {
    implicitWidth: 360
    implicitHeight: 80
    color: Theme.windowBackground

    CurrentSessionAction {
        x: 20; y: 12; width: 320
        model: CurrentSessionActionModel {
            icon: "music.note.list"; title: "Film Mix Reel 3"; subtitle: "44.1 kHz · 24-bit"
            isLive: true; isMini: true
        }
    }
}
