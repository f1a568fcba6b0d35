import QtQuick
import Quenda.UI

// The style choices in a window that shows the panel chrome.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: choices.implicitWidth + 32
    implicitHeight: choices.implicitHeight + 32
    UiEnvironment.usesPanelChrome: true

    Row {
        id: choices
        anchors.centerIn: parent
        spacing: 8
        PrimaryButtonStyleChoice { text: "Continue" }
        SecondaryButtonStyleChoice { text: "Back" }
        QuendaPrimaryStyle { width: 90; text: "A title far too long for one line"; isPrimary: true }
    }
}
