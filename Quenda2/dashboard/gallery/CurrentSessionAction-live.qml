import QtQuick
import Quenda.UI
import Quenda.Dashboard

// The open session's card, live, with its format summary.
Rectangle {
    implicitWidth: 360
    implicitHeight: 90
    color: Theme.windowBackground

    CurrentSessionAction {
        x: 20; y: 16; width: 320
        model: CurrentSessionActionModel {
            icon: "music.note.list"; title: "Film Mix Reel 3"; subtitle: "48 kHz · 24-bit"
            isLive: true; help: "Quenda is reading the session currently open in Pro Tools."
        }
    }
}
