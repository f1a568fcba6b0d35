import QtQuick
import Quenda.UI

// Capsules keep round ends whatever their aspect ratio.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 300
    implicitHeight: 160

    Item {
        x: 20; y: 20; width: 200; height: 36
        SurfaceFill { color: Theme.ember; kind: SurfaceKinds.Capsule }
    }
    Item {
        x: 20; y: 76; width: 120; height: 60
        SurfaceFill { color: Theme.controlBackground; kind: SurfaceKinds.Capsule }
        SurfaceStroke { color: Theme.separator; lineWidth: 2 }
    }
    Item {
        x: 240; y: 20; width: 36; height: 120
        SurfaceFill { color: Theme.controlBackground; kind: SurfaceKinds.Capsule }
    }
}
