import QtQuick
import Quenda.UI

// Every role with its dot asked for (neutral never shows one), and an empty text.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: badges.implicitWidth + 32
    implicitHeight: badges.implicitHeight + 32

    Column {
        id: badges
        anchors.centerIn: parent
        spacing: 8

        StatusBadgeView { text: "Queued"; role: StatusBadgeRole.Neutral; showsDot: true }
        StatusBadgeView { text: "Complete"; role: StatusBadgeRole.Success; showsDot: true }
        StatusBadgeView { text: "Failed"; role: StatusBadgeRole.Failure; showsDot: true }
        StatusBadgeView { text: "Completed with issues"; role: StatusBadgeRole.Warning; showsDot: true }
        StatusBadgeView { text: "Running"; role: StatusBadgeRole.Running; showsDot: true }
        StatusBadgeView { text: "Live"; role: StatusBadgeRole.Live; showsDot: true }
        StatusBadgeView { text: ""; role: StatusBadgeRole.Success; showsDot: true }
    }
}
