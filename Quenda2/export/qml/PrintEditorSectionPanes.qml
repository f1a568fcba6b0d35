import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// The two picking panes side by side: export categories on the left, the session's tracks on
// the right, a divider between them.
RowLayout {
    id: panes

    required property PrintEditorSheetState sheet
    property int layoutWidth: LayoutWidth.Regular

    spacing: 0

    PrintCategoryPicker {
        objectName: "categoryPicker"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: panes.sheet.pickingPaneMinWidth
        Layout.preferredWidth: panes.sheet.pickingPaneIdealWidth
        sheet: panes.sheet
        layoutWidth: panes.layoutWidth
    }

    PrintEditorSectionDivider {
        Layout.fillHeight: true
        vertical: true
    }

    PrintTrackPicker {
        objectName: "trackPicker"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: panes.sheet.pickingPaneMinWidth
        Layout.preferredWidth: panes.sheet.pickingPaneIdealWidth
        sheet: panes.sheet
        layoutWidth: panes.layoutWidth
    }
}
