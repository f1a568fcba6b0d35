import QtQuick
import Quenda.UI
import Quenda.Export

// The report of imported prints, as its alert shows it.
Rectangle {
    implicitWidth: 340
    implicitHeight: 250
    color: Theme.windowBackground

    PrintsListPreview {
        id: preview
        scene: "importReport"
    }
    PrintsListViewModel {
        id: list
        model: preview.model
    }
    Rectangle {
        anchors.centerIn: parent
        width: alert.width + 2 * Theme.dialogPadding
        height: alert.height + 2 * Theme.dialogPadding
        radius: Theme.dialogCornerRadius
        color: Theme.dialogBackground
        border.width: 1
        border.color: Theme.separator
        PrintsListConfirmContent {
            id: alert
            anchors.centerIn: parent
            width: 276
            title: list.importReportTitle
            message: list.importReportMessage
            destructiveTitle: ""
            cancelTitle: list.importReportButtonTitle
        }
    }
}
