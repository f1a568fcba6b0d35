import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.EditSession

// The marker rename field over the screen while the model has a marker to rename: it opens on the
// marker's name, Return renames it (a name the model refuses keeps the field open), Escape
// leaves the name as it was.
Popup {
    id: popup

    required property EditSessionModel model

    objectName: "markerRenamePopup"
    parent: Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    padding: 16
    closePolicy: Popup.NoAutoClose
    // Only once the page is in a window: a popup has nowhere to open before.
    visible: model.renamingMarkerId !== "" && parent !== null && parent.Window.window !== null
    onOpened: {
        field.text = popup.model.markerRenameText
        field.selectAll()
        field.forceActiveFocus()
    }

    Overlay.modal: Rectangle {
        color: Theme.withOpacity(Theme.windowBackground, 0.6)
    }

    background: Rectangle {
        color: Theme.dialogBackground
        radius: Theme.dialogCornerRadius
        border.color: Theme.separator
        border.width: 1
    }

    contentItem: Column {
        spacing: 8
        Text {
            text: "Rename Marker"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionFontSize
            font.weight: Font.DemiBold
            color: Theme.textSecondary
        }
        TextField {
            id: field
            objectName: "markerRenameField"
            width: 240
            placeholderText: "Marker name"
            Keys.onReturnPressed: popup.model.commitMarkerRename(text)
            Keys.onEnterPressed: popup.model.commitMarkerRename(text)
            Keys.onEscapePressed: popup.model.cancelMarkerRename()
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyFontSize
            color: Theme.textPrimary
            placeholderTextColor: Theme.textTertiary
            selectionColor: Theme.withOpacity(Theme.ember, 0.45)
            selectedTextColor: Theme.textPrimary
            selectByMouse: true
            leftPadding: 6
            rightPadding: 6
            topPadding: 4
            bottomPadding: 4
            Accessible.name: "Marker name"
            background: Rectangle {
                radius: Theme.textFieldCornerRadius
                color: Theme.textFieldBackground
                border.width: 1
                border.color: field.activeFocus ? Theme.focusRing : Theme.textFieldBorder
            }
        }
    }
}
