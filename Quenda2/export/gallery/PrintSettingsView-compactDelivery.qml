import QtQuick
import Quenda.UI
import Quenda.Export

Item {
    implicitWidth: 480
    implicitHeight: 1100

    PrintSettingsPreview {
        id: preview
        scenario: "customFolder"
    }
    PrintSettingsView {
        anchors.fill: parent
        model: preview.model
        layoutWidth: LayoutWidth.Compact
    }
}
