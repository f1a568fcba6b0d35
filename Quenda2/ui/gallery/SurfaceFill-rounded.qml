import QtQuick
import Quenda.UI

// A card filled with a rounded surface, radius 12 with continuous corners.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 240
    implicitHeight: 140

    Item {
        x: 20; y: 20; width: 200; height: 100
        SurfaceFill { color: Theme.controlBackground; kind: SurfaceKinds.RoundedRect; cornerRadius: 12 }
        Text { anchors.centerIn: parent; text: "Fill"; font: Theme.bodyFont; color: Theme.textPrimary }
    }
}
