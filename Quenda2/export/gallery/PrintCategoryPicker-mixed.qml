import QtQuick
import Quenda.UI
import Quenda.Export

// Five categories, two added, two that do not resolve in the session (dimmed).
Rectangle {
    implicitWidth: 320
    implicitHeight: 260
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "categories"
    }
    PrintCategoryPicker {
        x: 0
        y: 0
        width: parent.width
        height: parent.height
        sheet: preview.sheet
    }
}
