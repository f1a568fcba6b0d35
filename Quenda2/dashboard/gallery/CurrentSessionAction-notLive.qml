import QtQuick
import Quenda.UI
import Quenda.Dashboard

// No Pro Tools: the card is dimmed and its dot unlit.
Rectangle {
    implicitWidth: 360
    implicitHeight: 90
    color: Theme.windowBackground

    CurrentSessionAction {
        x: 20; y: 16; width: 320
        model: CurrentSessionActionModel {
            icon: "tray.and.arrow.up"; title: "Pro Tools Not Connected"; subtitle: "Launch Pro Tools to connect"
            isLive: false
        }
    }
}
