import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// The render range section: the range-kind control and, under it, the range editor for the kind.
ColumnLayout {
    id: range

    required property PrintEditorSheetModel editor
    readonly property PrintEditorSheetState sheet: editor.state

    spacing: sheet.groupSpacing

    PrintEditorSectionRow {
        Layout.fillWidth: true
        title: "Kind"

        SlidingSegmentedControl {

            segmentsTakeFocus: true
            objectName: "rangeKindControl"
            Layout.preferredWidth: range.sheet.rangeKindControlWidth
            segments: range.sheet.rangeKindSegments
            selection: range.sheet.rangeKind
            trackInset: 2
            labelPadding: 3
            onActivated: (item) => range.sheet.rangeKind = item
        }
    }

    PrintRenderRangeEditor {
        objectName: "renderRangeEditor"
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        sheet: range.sheet
        Behavior on Layout.preferredHeight {
            enabled: !range.UiEnvironment.reduceMotion
            SpringAnimation {
                spring: Theme.quickSpring.spring
                damping: Theme.quickSpring.damping
                mass: Theme.quickSpring.mass
                epsilon: 0.25
            }
        }
    }
}
