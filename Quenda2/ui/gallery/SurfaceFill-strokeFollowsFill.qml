import QtQuick
import Quenda.UI

// A border given no shape follows the fill beneath it (left); without a fill it borders the
// rectangle (right).
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 360
    implicitHeight: 140

    Item {
        x: 20; y: 20; width: 150; height: 100
        SurfaceFill { color: Theme.controlBackground; kind: SurfaceKinds.RoundedRect; cornerRadius: 20 }
        SurfaceStroke { color: Theme.textSecondary; lineWidth: 1.5 }
    }
    Item {
        x: 190; y: 20; width: 150; height: 100
        SurfaceStroke { color: Theme.textSecondary; lineWidth: 1.5 }
    }
}
