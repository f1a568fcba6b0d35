import QtQuick
import Quenda.UI

// The program's dashed border: dashes of 3 points, gaps of 5, on a rounded surface.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 240
    implicitHeight: 140

    Item {
        x: 20; y: 20; width: 200; height: 100
        SurfaceFill { color: Theme.quaternaryFill; kind: SurfaceKinds.RoundedRect; cornerRadius: 12 }
        SurfaceStroke { color: Theme.textTertiary; lineWidth: 1.5; dash: [3, 5] }
    }
}
