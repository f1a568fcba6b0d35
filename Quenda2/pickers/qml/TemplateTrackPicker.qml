import QtQuick
import Quenda.Pickers

// A track of the session template by name ({name, kind} items, kind "audio", "aux" or "vca");
// chosen hands the name to store, the empty text for None.
RouteDestinationPicker {
    id: trackPicker
    property var tracks: []
    property string storedName

    signal chosen(string name)

    subject: RouteDestinationPickerModel.TemplateTrack
    options: adapter.options
    optionTags: adapter.optionTags
    selection: adapter.selection
    onPicked: route => trackPicker.chosen(adapter.nameOf(route))

    DestinationAdapterModel {
        id: adapter
        kind: DestinationAdapterModel.TemplateTracks
        items: trackPicker.tracks
        storedName: trackPicker.storedName
    }
}
