import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The editor under the range-kind control: two timecode fields, two bars-and-beats fields, the
// two memory-location menus, or the reading of Pro Tools' timeline selection. It keeps the
// selection reader for the whole sheet, so a read asked for by choosing the Selection kind is
// always heard.
Item {
    id: editor

    required property PrintEditorSheetState sheet
    readonly property PrintRenderRangeEditorModel viewModel: rangeModel
    readonly property PrintSelectionRangeSectionModel selectionReader: selectionReaderModel

    implicitWidth: Math.max(360, content.item ? content.item.implicitWidth : 0)
    implicitHeight: content.item ? content.item.implicitHeight : 0

    PrintRenderRangeEditorModel {
        id: rangeModel
        sheet: editor.sheet
    }
    PrintSelectionRangeSectionModel {
        id: selectionReaderModel
        sheet: editor.sheet
    }

    Loader {
        id: content
        width: editor.width
        sourceComponent: {
            switch (rangeModel.editor) {
            case "beats": return beatsFields
            case "markers": return markerContent
            case "selection": return selectionSection
            default: return timeFields
            }
        }
    }

    Component {
        id: timeFields
        // Start and end side by side, or the end under the start where the sheet's column is
        // too narrow for both.
        Grid {
            objectName: "timeFields"
            columns: editor.width >= timeFieldsStart.implicitWidth + rangeModel.editorSpacing + timeFieldsEnd.implicitWidth ? 2 : 1
            columnSpacing: rangeModel.editorSpacing
            rowSpacing: rangeModel.editorSpacing
            PrintEditorSheetRangeField { id: timeStart; sheet: editor.sheet; end: "start" }
            PrintEditorSheetRangeField { id: timeStop; sheet: editor.sheet; end: "stop" }
            TimecodeField {
                id: timeFieldsStart
                objectName: "startField"
                label: rangeModel.startLabel
                text: timeStart.text
                onTextChanged: timeStart.text = text
            }
            TimecodeField {
                id: timeFieldsEnd
                objectName: "endField"
                label: rangeModel.endLabel
                text: timeStop.text
                onTextChanged: timeStop.text = text
            }
        }
    }

    Component {
        id: beatsFields
        // Start and end side by side, or the end under the start where the sheet's column is
        // too narrow for both.
        Grid {
            objectName: "beatsFields"
            columns: editor.width >= beatsFieldsStart.implicitWidth + rangeModel.editorSpacing + beatsFieldsEnd.implicitWidth ? 2 : 1
            columnSpacing: rangeModel.editorSpacing
            rowSpacing: rangeModel.editorSpacing
            PrintEditorSheetRangeField { id: beatsStart; sheet: editor.sheet; end: "start" }
            PrintEditorSheetRangeField { id: beatsStop; sheet: editor.sheet; end: "stop" }
            BarsBeatsField {
                id: beatsFieldsStart
                objectName: "startField"
                label: rangeModel.startLabel
                text: beatsStart.text
                onTextChanged: beatsStart.text = text
            }
            BarsBeatsField {
                id: beatsFieldsEnd
                objectName: "endField"
                label: rangeModel.endLabel
                text: beatsStop.text
                onTextChanged: beatsStop.text = text
            }
        }
    }

    Component {
        id: markerContent
        PrintRenderRangeMarkers {
            width: content.width
            range: rangeModel
        }
    }

    Component {
        id: selectionSection
        PrintSelectionRangeSection {
            sheet: editor.sheet
            reader: selectionReaderModel
        }
    }
}
