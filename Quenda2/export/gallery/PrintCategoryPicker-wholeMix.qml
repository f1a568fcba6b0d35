import QtQuick
import Quenda.UI
import Quenda.Export

// A whole-mix print: the list is dimmed and takes no clicks.
Rectangle {
    implicitWidth: 320
    implicitHeight: 260
    color: Theme.windowBackground

    PrintTrackPickerPreview {
        id: preview
        scenario: "categoriesWholeMix"
    }
    PrintCategoryPicker {
        x: 0
        y: 0
        width: parent.width
        height: parent.height
        sheet: preview.sheet
    }
}
