#pragma once

// The template track and track preset pickers over the route destination picker: their items
// become untyped routes in the given order, tags say "Aux", "VCA" or a preset's folder, and the
// stored name becomes a selection and back.

#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>
#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/pickers/RoutePickerList.h>
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda::pickers {

struct DestinationInputs {
    std::vector<RouteOutput> options;
    RouteTags tags;
    std::optional<RouteOutput> selection;
};

DestinationInputs templateTrackInputs(const std::vector<ProToolsTemplateContent::TemplateTrack>& tracks,
                                      const std::string& storedName);
DestinationInputs trackPresetInputs(const std::vector<ProToolsTrackPreset>& presets, const std::string& storedName);

// What a choice stores: the route's name, or the empty text for none.
std::string storedNameOf(const std::optional<RouteOutput>& choice);

} // namespace quenda::pickers
