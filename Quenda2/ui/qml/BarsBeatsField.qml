import QtQuick
import Quenda.UI

// A musical position typed as bar, beat and ticks (1|1|000). The screen gives `label` and binds
// `text`, and hears every accepted keystroke as a change of `text`.
EntryFieldCells {
    id: root

    property alias label: barsBeatsModel.label
    property alias text: barsBeatsModel.text
    readonly property BarsBeatsFieldModel model: barsBeatsModel

    fieldModel: BarsBeatsFieldModel {
        id: barsBeatsModel
    }
}
