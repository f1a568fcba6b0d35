import QtQuick
import Quenda.Pickers

// A Pro Tools track preset by name ({name, folder} items, folder absent at the top level);
// chosen hands the name to store, the empty text for None.
RouteDestinationPicker {
    id: presetPicker
    property var presets: []
    property string storedName

    signal chosen(string name)

    subject: RouteDestinationPickerModel.TrackPreset
    options: adapter.options
    optionTags: adapter.optionTags
    selection: adapter.selection
    onPicked: route => presetPicker.chosen(adapter.nameOf(route))

    DestinationAdapterModel {
        id: adapter
        kind: DestinationAdapterModel.TrackPresets
        items: presetPicker.presets
        storedName: presetPicker.storedName
    }
}
