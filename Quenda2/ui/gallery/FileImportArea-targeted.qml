import QtQuick
import Quenda.UI

// A drop zone for audio files: dashed border, ember while files hover over it.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 280
    implicitHeight: 160

    FileImportArea {
        id: zone
        x: 20; y: 20; width: 240; height: 120
        allowedContentTypes: ["audio/*"]
        allowsMultipleSelection: true
        Component.onCompleted: viewModel.setDragHovering(true)

        SurfaceFill { color: zone.isTargeted ? Theme.withOpacity(Theme.ember, 0.12) : Theme.quaternaryFill; kind: SurfaceKinds.RoundedRect; cornerRadius: 12 }
        SurfaceStroke { color: zone.isTargeted ? Theme.ember : Theme.textTertiary; lineWidth: 1.5; dash: [3, 5] }
        Text {
            anchors.centerIn: parent
            text: "Drop audio files or click to choose"
            font: Theme.bodyFont
            color: zone.isTargeted ? Theme.textPrimary : Theme.textSecondary
        }
    }
}
