import QtQuick
import Quenda.UI

// The same screen shown in the panel chrome: the screen's flat panel surface (grey 38/255).
ScreenBackdrop {
    implicitWidth: 320
    implicitHeight: 160
    UiEnvironment.usesPanelChrome: true

    Text {
        x: 20
        y: 20
        text: "Dashboard"
        font: Theme.headlineFont
        color: Theme.textPrimary
    }
}
