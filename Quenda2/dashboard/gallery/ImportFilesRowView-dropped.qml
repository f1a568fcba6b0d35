import QtQuick
import Quenda.UI
import Quenda.Dashboard

// Files just taken: the checkmark stays.
Rectangle {
    implicitWidth: 360
    implicitHeight: 170
    color: Theme.windowBackground

    ImportFilesRowView {
        x: 20; y: 10; width: 320; height: 150
        animated: false
        model: ImportFilesRowModel { Component.onCompleted: previewDropped() }
    }
}
