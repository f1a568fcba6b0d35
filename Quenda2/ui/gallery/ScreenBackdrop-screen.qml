import QtQuick
import Quenda.UI

// A main-window screen on its backdrop: the window background.
ScreenBackdrop {
    implicitWidth: 320
    implicitHeight: 160

    Text {
        x: 20
        y: 20
        text: "Dashboard"
        font: Theme.headlineFont
        color: Theme.textPrimary
    }
}
