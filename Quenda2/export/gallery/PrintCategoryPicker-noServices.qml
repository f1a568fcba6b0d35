import QtQuick
import Quenda.UI
import Quenda.Export

// No services: no category is listed.
Rectangle {
    implicitWidth: 320
    implicitHeight: 200
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "categoriesNone"
    }
    PrintCategoryPicker {
        x: 0
        y: 0
        width: parent.width
        height: parent.height
        sheet: preview.sheet
    }
}
