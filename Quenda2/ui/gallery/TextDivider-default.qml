import QtQuick
import Quenda.UI

// A rule interrupted by a short text.
Rectangle {
    width: 320
    height: 40
    color: Theme.windowBackground

    TextDivider {
        anchors.centerIn: parent
        width: 280
        text: "or"
        color: Theme.textPrimary
    }
}
