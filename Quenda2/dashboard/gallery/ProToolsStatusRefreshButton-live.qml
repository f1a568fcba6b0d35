import QtQuick
import Quenda.UI
import Quenda.Dashboard

// The refresh arrow beside a live status (secondary style).
Rectangle {
    implicitWidth: 60
    implicitHeight: 40
    color: Theme.windowBackground

    ProToolsStatusRefreshButton {
        anchors.centerIn: parent
        model: ProToolsStatusRefreshModel { isLive: true }
    }
}
