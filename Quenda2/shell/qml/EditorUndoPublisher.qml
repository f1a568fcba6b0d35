import QtQuick
import Quenda.Shell

// The editor's undo state as the window's Edit menu reads it, published while the organise or the
// import screen shows its editor page ("Undo Batch Rename") and withdrawn when it goes; the menu's
// choice goes back to the editor.
Item {
    id: publisher

    property QtObject contentModel: null
    readonly property TimelineUndoActions actions: editorUndo

    TimelineUndoActions {
        id: editorUndo
        readonly property QtObject edit: publisher.contentModel !== null ? publisher.contentModel.organizePass.editSession : null
        readonly property bool shown: edit !== null && publisher.contentModel.showsEditorPage
        canUndo: edit !== null && edit.canUndo
        canRedo: edit !== null && edit.canRedo
        undoActionName: edit !== null ? edit.undoActionName : undefined
        redoActionName: edit !== null ? edit.redoActionName : undefined
        onUndoRequested: if (edit !== null) edit.undo()
        onRedoRequested: if (edit !== null) edit.redo()
    }
    TimelineUndoPublication {
        actions: editorUndo
        active: editorUndo.shown
    }
}
