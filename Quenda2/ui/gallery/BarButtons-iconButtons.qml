import QtQuick
import Quenda.UI

// The bars' icon buttons: back (with its help), home, and a disabled one.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: buttons.implicitWidth + 32
    implicitHeight: buttons.implicitHeight + 32

    Row {
        id: buttons
        anchors.centerIn: parent
        spacing: 8
        BarIconButton { systemImage: "chevron.left"; name: "Back"; help: "Back to the previous step" }
        BarIconButton { systemImage: "house"; name: "Home"; help: "Back to the dashboard" }
        BarIconButton { systemImage: "chevron.left"; name: "Back"; enabled: false }
    }
}
