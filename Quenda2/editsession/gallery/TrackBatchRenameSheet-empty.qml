import QtQuick
import Quenda.UI
import Quenda.EditSession

// As it opens over one track: nothing typed, Rename disabled.
Rectangle {
    implicitWidth: sheetView.implicitWidth
    implicitHeight: sheetView.implicitHeight
    color: Theme.dialogBackground
    UiEnvironment.reduceMotion: true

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
