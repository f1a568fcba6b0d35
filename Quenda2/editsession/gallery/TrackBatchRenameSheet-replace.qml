import QtQuick
import Quenda.UI
import Quenda.EditSession

// Replace Text over three guitars, one reaching the name of a track outside the batch.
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
            present(["Gtr DI", "Gtr Amp", "Gtr Room"], ["Guitar Amp", "Bass"])
            findText = "Gtr"
            replacementText = "Guitar"
        }
    }

    TrackBatchRenameSheet {
        id: sheetView
        anchors.fill: parent
        sheet: sheetModel
    }
}
