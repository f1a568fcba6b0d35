import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The print editor as a sheet over the export screen, shown while the model's editor is
// presented; closing it (the editor's Cancel, with its Escape shortcut, and save) sets that false.
// The sheet never closes itself: Escape is the editor's to give to Cancel, or to leave alone
// while it is the way home. The editor is built anew for each presentation.
Popup {
    id: editorSheet

    required property ExportScreenController controller
    // Laid over the editor, given it as `editor` (the guided tour's steps in the sheet).
    property Component tourLayer: null

    modal: true
    focus: true
    anchors.centerIn: parent
    padding: 0
    // As large as the editor asks, within the screen less a margin all round.
    width: Math.min(implicitWidth, parent ? parent.width - 48 : implicitWidth)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    closePolicy: Popup.NoAutoClose
    visible: controller.isEditorPresented
    onClosed: if (controller.isEditorPresented) controller.isEditorPresented = false

    // The screen beneath holds still while the modal sheet is up: it is drawn once into a texture
    // and that texture is drawn in each of the sheet's frames, instead of all its items each time
    // (a key typed in the sheet would otherwise redraw the whole prints list under it).
    Binding {
        target: editorSheet.parent
        property: "layer.enabled"
        value: true
        when: editorSheet.visible && editorSheet.parent !== null
        restoreMode: Binding.RestoreBindingOrValue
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

    contentItem: Loader {
        id: editorLoader
        objectName: "exportEditorLoader"
        active: editorSheet.visible
        sourceComponent: Component {
            PrintEditorSheet {
                model: editorSheet.controller.model
                onCloseRequested: editorSheet.controller.isEditorPresented = false
            }
        }

        Loader {
            objectName: "exportEditorTourLayer"
            z: 1
            anchors.fill: parent
            active: editorSheet.tourLayer !== null && editorLoader.item !== null
            sourceComponent: editorSheet.tourLayer
            onLoaded: item.editor = Qt.binding(() => editorLoader.item)
        }
    }
}
