import QtQuick
import Quenda.UI
import Quenda.Export

Item {
    implicitWidth: 640
    implicitHeight: 1100

    PrintSettingsPreview {
        id: preview
        scenario: "warning"
    }
    PrintSettingsView {
        anchors.fill: parent
        model: preview.model
        layoutWidth: LayoutWidth.Regular
    }
}
