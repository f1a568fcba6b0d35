import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// The editor column: the general group, then the mix source, render range and audio formats
// sections, each after a divider padded 14 above and below.
ColumnLayout {
    id: column

    required property PrintEditorSheetModel editor
    readonly property PrintEditorSheetState sheet: editor.state

    spacing: 0

    PrintEditorSectionGeneral {
        Layout.fillWidth: true
        editor: column.editor
        OnboardingAnchor.name: "printEditorGeneral"
    }

    PrintEditorSectionDivider {
        Layout.fillWidth: true
        Layout.topMargin: column.sheet.sectionPadding
        Layout.bottomMargin: column.sheet.sectionPadding
    }

    PrintEditorSectionDisclosure {
        objectName: "mixSourceSection"
        Layout.fillWidth: true
        editor: column.editor
        section: "mixSource"
        expanded: column.sheet.isMixSourceExpanded
        content: PrintEditorSectionMixSource {
            editor: column.editor
        }
    }

    PrintEditorSectionDivider {
        Layout.fillWidth: true
        Layout.topMargin: column.sheet.sectionPadding
        Layout.bottomMargin: column.sheet.sectionPadding
    }

    PrintEditorSectionDisclosure {
        objectName: "rangeSection"
        Layout.fillWidth: true
        editor: column.editor
        section: "range"
        expanded: column.sheet.isRangeExpanded
        OnboardingAnchor.name: "printEditorRange"
        content: PrintEditorSectionRange {
            editor: column.editor
        }
    }

    PrintEditorSectionDivider {
        Layout.fillWidth: true
        Layout.topMargin: column.sheet.sectionPadding
        Layout.bottomMargin: column.sheet.sectionPadding
    }

    PrintEditorSectionDisclosure {
        objectName: "audioFormatSection"
        Layout.fillWidth: true
        editor: column.editor
        section: "audioFormat"
        expanded: column.sheet.isAudioFormatExpanded
        OnboardingAnchor.name: "printEditorAudio"
        content: PrintEditorSectionAudio {
            editor: column.editor
        }
    }
}
