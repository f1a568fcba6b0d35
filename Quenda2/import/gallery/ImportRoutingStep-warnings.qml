import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Import

// The routing step's header and rows, sample "warnings".
Rectangle {
    property var gallerySizes: [[620, 520]]
    color: Theme.windowBackground

    ColumnLayout {
        x: 20
        y: 20
        width: 580
        height: 480
        spacing: 12
        ImportRoutingHeader {
            Layout.fillWidth: true
            routing: preview.routing
        }
        ImportRoutingList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            routing: preview.routing
        }
    }
    ImportRoutingPreview {
        id: preview
        sample: "warnings"
    }
}
