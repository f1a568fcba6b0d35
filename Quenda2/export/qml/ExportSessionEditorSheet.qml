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

    // The dimming of what lies beneath the sheet. The screen beneath dims itself (in its texture);
    // the modal layer dims only the rest of the window around the screen.
    readonly property color dimming: Theme.withOpacity(Theme.windowBackground, 0.6)
    Overlay.modal: Item {
        id: dimmer
        objectName: "exportEditorModalDimming"
        // The screen's place in the layer, taken again as the screen moves or is resized and as
        // the window is (the arguments name what it follows).
        readonly property rect screen: editorSheet.parent
                                       ? screenPlace(editorSheet.parent.x, editorSheet.parent.y, editorSheet.parent.width,
                                                     editorSheet.parent.height, dimmer.width, dimmer.height)
                                       : Qt.rect(0, 0, 0, 0)
        function screenPlace(x, y, width, height, layerWidth, layerHeight) {
            return editorSheet.parent.mapToItem(dimmer, 0, 0, width, height)
        }

        Rectangle {
            width: dimmer.width
            height: Math.max(0, dimmer.screen.y)
            color: editorSheet.dimming
        }
        Rectangle {
            y: dimmer.screen.y + dimmer.screen.height
            width: dimmer.width
            height: Math.max(0, dimmer.height - y)
            color: editorSheet.dimming
        }
        Rectangle {
            y: dimmer.screen.y
            width: Math.max(0, dimmer.screen.x)
            height: dimmer.screen.height
            color: editorSheet.dimming
        }
        Rectangle {
            x: dimmer.screen.x + dimmer.screen.width
            y: dimmer.screen.y
            width: Math.max(0, dimmer.width - x)
            height: dimmer.screen.height
            color: editorSheet.dimming
        }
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
