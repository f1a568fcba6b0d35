import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.EditSession

// The batch rename sheet over the screen while there is a sheet model; the sheet's Rename and
// Cancel close it through the model, and Escape reaches the sheet's own Cancel.
Popup {
    id: popup

    property TrackBatchRenameSheetModel sheet: null
    // The sheet being shown: kept while the popup closes, so the sheet's bindings never read null.
    property TrackBatchRenameSheetModel shownSheet: null
    onSheetChanged: if (sheet !== null) shownSheet = sheet

    objectName: "batchRenamePopup"
    parent: Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    padding: 0
    closePolicy: Popup.NoAutoClose
    visible: sheet !== null && parent !== null

    Overlay.modal: Rectangle {
        color: Theme.withOpacity(Theme.windowBackground, 0.6)
    }

    background: Rectangle {
        color: Theme.dialogBackground
        radius: Theme.dialogCornerRadius
        border.color: Theme.separator
        border.width: 1
    }

    contentItem: Loader {
        objectName: "batchRenameLoader"
        active: popup.sheet !== null
        focus: true
        sourceComponent: Component {
            TrackBatchRenameSheet {
                sheet: popup.shownSheet
                focus: true
            }
        }
    }
}
