import QtQuick
import Quenda.UI

// A session card titled "Destination" over two rows of settings.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 540
    implicitHeight: 220

    CardSessionView {
        x: 30; y: 30; width: 480
        title: "Destination"

        Text { text: "New Session"; font: Theme.bodyFont; color: Theme.textPrimary }
        Text { text: "Session Start, placed Top of Session"; font: Theme.bodyFont; color: Theme.textSecondary }
    }
}
