import QtQuick
import Quenda.UI
import Quenda.Import

// The placement card, sample "markers".
Rectangle {
    property var gallerySizes: [[500, 420]]
    color: Theme.windowBackground

    ImportPlacementCard {
        x: 20
        y: 20
        width: 460
        placement: preview.placement
    }
    ImportPlacementPreview {
        id: preview
        sample: "markers"
    }
}
