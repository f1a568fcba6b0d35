import QtQuick
import Quenda.UI
import Quenda.Export

// The mix source section open while the session's routing is being read: the row shimmers.
Item {
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight

    PrintEditorSheetPreview {
        id: preview
        mode: "create"
        routesLoading: true
    }

    PrintEditorSheet {
        id: sheet
        anchors.fill: parent
        model: preview.model
        Binding {
            target: sheet.sheet
            when: sheet.sheet !== null
            property: "isMixSourceExpanded"
            value: true
        }
    }
}
