import QtQuick
import Quenda.UI
import Quenda.EditSession

// More lanes than the preview shows: the list scrolls.
Rectangle {
    implicitWidth: sheetView.implicitWidth
    implicitHeight: sheetView.implicitHeight
    color: Theme.dialogBackground
    UiEnvironment.reduceMotion: true
    // The sheet's height once its preview is laid out.
    property var gallerySizes: [[520, 481]]

    TrackBatchRenameSheetModel {
        id: sheetModel
        Component.onCompleted: {
            const names = []
            for (let i = 1; i <= 14; ++i)
                names.push("Take " + i)
            present(names)
            findText = "Take"
            replacementText = "Vox"
        }
    }

    TrackBatchRenameSheet {
        id: sheetView
        anchors.fill: parent
        sheet: sheetModel
    }
}
