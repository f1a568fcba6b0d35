import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// The print's own mix source: a menu of the session's routes (the default first when the session
// lacks it, "No mapped output" first when there is no default); choosing the default makes the
// print follow it. It shimmers and cannot be opened while the routing is being read.
PrintEditorSectionRow {
    id: row

    required property PrintEditorSheetModel editor

    title: "Mix source"

    LoadingShimmer {
        id: shimmer
        objectName: "mixSourceShimmer"
        active: row.editor.routesLoading
        Layout.preferredWidth: row.editor.state.typeMenuWidth

        LoadingShimmerPlaceholder {
            shimmer: shimmer
            width: row.editor.state.typeMenuWidth

            MenuCellView {

                focusPolicy: Qt.TabFocus
                objectName: "mixSourceMenu"
                width: row.editor.state.typeMenuWidth
                enabled: !row.editor.routesLoading
                items: row.editor.mixSourceKeys
                selection: row.editor.mixSource
                itemTitle: (item) => row.editor.mixSourceTitleForKey(item)
                itemHelp: (item) => row.editor.mixSourceHelpForKey(item)
                onSelectionWritten: (item) => row.editor.mixSource = item
            }
        }
    }
}
