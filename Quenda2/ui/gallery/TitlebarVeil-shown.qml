import QtQuick
import Quenda.UI

// A toy window with a toolbar band, its content dimmed by a popup's radial backdrop, and the veil
// continuing that backdrop over the toolbar band.
Rectangle {
    id: toyWindow
    color: Theme.windowBackground
    implicitWidth: 520
    implicitHeight: 340

    readonly property real toolbarHeight: 44
    readonly property var veilColors: [Theme.withOpacity("black", 0.38), Theme.withOpacity("black", 0.72)]

    Rectangle {
        width: parent.width
        height: toyWindow.toolbarHeight
        color: Theme.barMaterial
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            ToolbarIconButton { symbol: "gearshape"; title: "Settings" }
            Text { text: "Dashboard"; font: Theme.headlineFont; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    Column {
        x: 20
        y: toyWindow.toolbarHeight + 20
        spacing: 10
        Repeater {
            model: 4
            delegate: Rectangle { width: 480; height: 48; radius: 8; color: Theme.controlBackground }
        }
    }

    // The popup's backdrop over the content, and the popup.
    TitlebarVeilGradient {
        y: toyWindow.toolbarHeight
        width: parent.width
        height: parent.height - toyWindow.toolbarHeight
        colors: toyWindow.veilColors
        layoutRect: Qt.rect(0, toyWindow.toolbarHeight, toyWindow.width, toyWindow.height - toyWindow.toolbarHeight)

        TitlebarVeil {
            colors: toyWindow.veilColors
            reduceMotion: true
            toolbarHeight: toyWindow.toolbarHeight
        }
    }

    Rectangle {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: toyWindow.toolbarHeight / 2
        width: 260
        height: 140
        radius: Theme.dialogCornerRadius
        color: Theme.dialogBackground
        Text { anchors.centerIn: parent; text: "What's new"; font: Theme.headlineFont; color: Theme.textPrimary }
    }
}
