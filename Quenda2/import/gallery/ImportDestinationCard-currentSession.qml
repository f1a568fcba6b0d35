import QtQuick
import Quenda.UI
import Quenda.Import

// The destination card, sample "currentSession".
Rectangle {
    property var gallerySizes: [[500, 380]]
    color: Theme.windowBackground

    ImportDestinationCard {
        x: 20
        y: 20
        width: 460
        destination: preview.destination
    }
    ImportDestinationPreview {
        id: preview
        sample: "currentSession"
    }
}
