import QtQuick
import Quenda.UI
import Quenda.Export

Item {
    implicitWidth: 380
    implicitHeight: 1250

    PrintSettingsPreview {
        id: preview
        scenario: "formats"
    }
    PrintSettingsView {
        anchors.fill: parent
        model: preview.model
        layoutWidth: LayoutWidth.Narrow
    }
}
