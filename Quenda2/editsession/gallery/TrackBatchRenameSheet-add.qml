import QtQuick
import Quenda.UI
import Quenda.EditSession

// Add Text before every name, two lanes reaching the same name.
Rectangle {
    implicitWidth: sheetView.implicitWidth
    implicitHeight: sheetView.implicitHeight
    color: Theme.dialogBackground
    UiEnvironment.reduceMotion: true
    // The sheet's height once its preview is laid out.
    property var gallerySizes: [[520, 367]]

    TrackBatchRenameSheetModel {
        id: sheetModel
        Component.onCompleted: {
            present(["Kick In", "Kick IN", "Snare"])
            mode = TrackBatchRenameSheetModel.Add
            addedText = "Drum "
            addPosition = TrackBatchRenameSheetModel.BeforeName
        }
    }

    TrackBatchRenameSheet {
        id: sheetView
        anchors.fill: parent
        sheet: sheetModel
    }
}
