import QtQuick
import Quenda.UI

// A rounded card with a shadow of blur radius 12, moved 4 points down.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 260
    implicitHeight: 170

    Item {
        x: 30; y: 30; width: 200; height: 100
        SurfaceFill {
            color: Theme.controlBackground
            kind: SurfaceKinds.RoundedRect
            cornerRadius: 12
            hasShadow: true
            shadowColor: Qt.rgba(0, 0, 0, 0.6)
            shadowRadius: 12
            shadowY: 4
        }
        SurfaceStroke { color: Theme.separator; lineWidth: 1 }
    }
}
