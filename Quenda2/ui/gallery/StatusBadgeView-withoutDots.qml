import QtQuick
import Quenda.UI

// Every role without dots: the text starts at the padding.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: badges.implicitWidth + 32
    implicitHeight: badges.implicitHeight + 32

    Column {
        id: badges
        anchors.centerIn: parent
        spacing: 8

        StatusBadgeView { text: "Queued"; role: StatusBadgeRole.Neutral; showsDot: false }
        StatusBadgeView { text: "Complete"; role: StatusBadgeRole.Success; showsDot: false }
        StatusBadgeView { text: "Failed"; role: StatusBadgeRole.Failure; showsDot: false }
        StatusBadgeView { text: "Completed with issues"; role: StatusBadgeRole.Warning; showsDot: false }
        StatusBadgeView { text: "Running"; role: StatusBadgeRole.Running; showsDot: false }
        StatusBadgeView { text: "Live"; role: StatusBadgeRole.Live; showsDot: false }
        StatusBadgeView { text: ""; role: StatusBadgeRole.Success; showsDot: false }
    }
}
