import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// The general group: the print's name, its file layout, and its isolation mode with the captions
// for mute and full-mix prints.
ColumnLayout {
    id: group

    required property PrintEditorSheetModel editor
    readonly property PrintEditorSheetState sheet: editor.state
    readonly property bool reduceMotion: group.UiEnvironment.reduceMotion

    spacing: sheet.rowSpacing

    PrintEditorSectionRow {
        Layout.fillWidth: true
        title: "Name"

        PrintEditorSectionNameField {
            editor: group.editor
            Layout.minimumWidth: 160
            Layout.preferredWidth: 320
            Layout.maximumWidth: 320
            Layout.fillWidth: true
        }
    }

    PrintEditorSectionRow {
        Layout.fillWidth: true
        title: "Type"

        MenuCellView {

            focusPolicy: Qt.TabFocus
            objectName: "layoutMenu"
            Layout.fillWidth: false
            Layout.preferredWidth: group.sheet.typeMenuWidth
            items: group.editor.layoutItems
            selection: group.editor.layout
            itemTitle: (item) => group.editor.layoutTitleForKey(item)
            isDisabled: (item) => group.editor.isLayoutKeyDisabled(item)
            itemIcon: (item) => group.editor.layoutSymbolForKey(item)
            itemImage: (item) => group.editor.layoutImageForKey(item)
            onSelectionWritten: (item) => group.editor.layout = item
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: group.sheet.tightSpacing

        PrintEditorSectionRow {
            Layout.fillWidth: true
            title: "Mode"

            SlidingSegmentedControl {

                segmentsTakeFocus: true
                objectName: "modeControl"
                Layout.preferredWidth: group.sheet.modeControlWidth
                segments: group.sheet.modeSegments
                selection: group.sheet.modeChoice
                trackInset: 2
                labelPadding: 3
                onActivated: (item) => group.sheet.modeChoice = item
            }
        }

        PrintEditorSectionCaption {
            objectName: "muteCaption"
            Layout.fillWidth: true
            text: group.editor.muteCaption
            shown: group.editor.showsMuteCaption
            reduceMotion: group.reduceMotion
        }

        PrintEditorSectionCaption {
            objectName: "fullMixCaption"
            Layout.fillWidth: true
            text: group.editor.fullMixCaption
            shown: group.editor.showsFullMixCaption
            reduceMotion: group.reduceMotion
        }
    }
}
