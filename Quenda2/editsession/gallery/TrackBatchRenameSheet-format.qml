import QtQuick
import Quenda.UI
import Quenda.EditSession

// Format from 1 with a base name ending in a blank; the second lane steps aside for the first.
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
            present(["Gtr 2", "Lead", "Rhythm"], ["gtr 3"])
            mode = TrackBatchRenameSheetModel.Format
            baseName = "Gtr "
            startNumberText = "1"
        }
    }

    TrackBatchRenameSheet {
        id: sheetView
        anchors.fill: parent
        sheet: sheetModel
    }
}
