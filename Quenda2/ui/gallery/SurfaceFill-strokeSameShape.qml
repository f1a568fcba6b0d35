import QtQuick
import Quenda.UI

// Fill and a 1.5-point border given the same rounded shape: the border's outer edge is the fill's.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 240
    implicitHeight: 140

    Item {
        x: 20; y: 20; width: 200; height: 100
        SurfaceFill { color: Theme.controlBackground; kind: SurfaceKinds.RoundedRect; cornerRadius: 12 }
        SurfaceStroke { color: Theme.ember; lineWidth: 1.5; kind: SurfaceKinds.RoundedRect; cornerRadius: 12 }
        Text { anchors.centerIn: parent; text: "Same shape"; font: Theme.bodyFont; color: Theme.textPrimary }
    }
}
