import QtQuick
import Quenda.UI

// A position typed as hours, minutes, seconds and frames (01:02:03:04, 01:02:03;04 for
// drop-frame). The screen gives `label` and binds `text`, and hears every accepted keystroke as
// a change of `text`.
EntryFieldCells {
    id: root

    property alias label: timecodeModel.label
    property alias text: timecodeModel.text
    readonly property TimecodeFieldModel model: timecodeModel

    fieldModel: TimecodeFieldModel {
        id: timecodeModel
    }
}
