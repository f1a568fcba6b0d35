import QtQuick
import Quenda.UI
import Quenda.EditSession

// As it opens over one track: nothing typed, Rename disabled.
Rectangle {
    implicitWidth: sheetView.implicitWidth
    implicitHeight: sheetView.implicitHeight
    color: Theme.dialogBackground
    UiEnvironment.reduceMotion: true
    // The sheet's height once its preview is laid out.
    property var gallerySizes: [[520, 290]]

    TrackBatchRenameSheetModel {
        id: sheetModel
        Component.onCompleted: {
            present(["Lead Vox"])
        }
    }

    TrackBatchRenameSheet {
        id: sheetView
        anchors.fill: parent
        sheet: sheetModel
    }
}
