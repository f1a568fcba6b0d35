/*
 * Turns template tracks or track presets, together with a stored name, into the options, tags and
 * selection that the route picker takes. Both builders walk their items once to fill options and
 * tags, then let selectionOf look for the stored name among the same items. storedNameOf goes the
 * other way, from a choice to the text to store.
 */
#include <Quenda2/pickers/DestinationAdapters.h>

#include <QString>

#include <algorithm>

namespace quenda::pickers {

namespace {

// A stored name shows as chosen while some item carries it in any letter case; the route picker
// then marks rows by the exact name only.
template <typename Items>
std::optional<RouteOutput> selectionOf(const Items& items, const std::string& storedName)
{
    if (storedName.empty()) {
        return std::nullopt;
    }
    const QString stored = QString::fromStdString(storedName);
    const bool named = std::any_of(items.begin(), items.end(), [&stored](const auto& item) {
        return QString::fromStdString(item.name).compare(stored, Qt::CaseInsensitive) == 0;
    });
    if (!named) {
        return std::nullopt;
    }
    // Keeps the stored spelling, not the item's: an item "Drums" with a stored "drums" gives a
    // selection named "drums".
    return RouteOutput{storedName, std::nullopt, std::nullopt};
}

} // namespace

DestinationInputs templateTrackInputs(const std::vector<ProToolsTemplateContent::TemplateTrack>& tracks,
                                      const std::string& storedName)
{
    DestinationInputs inputs;
    for (const auto& track : tracks) {
        inputs.options.push_back({track.name, std::nullopt, std::nullopt});
        // Names that lowercase to the same key share one tag: the later aux or VCA track wins, and
        // an audio track neither sets nor clears it.
        const std::string key = lowercased(track.name);
        switch (track.kind) {
        case ProToolsTemplateContent::TemplateTrackKind::aux:
            inputs.tags[key] = "Aux";
            break;
        case ProToolsTemplateContent::TemplateTrackKind::vca:
            inputs.tags[key] = "VCA";
            break;
        case ProToolsTemplateContent::TemplateTrackKind::audio:
            break;
        }
    }
    inputs.selection = selectionOf(tracks, storedName);
    return inputs;
}

DestinationInputs trackPresetInputs(const std::vector<ProToolsTrackPreset>& presets, const std::string& storedName)
{
    DestinationInputs inputs;
    for (const auto& preset : presets) {
        inputs.options.push_back({preset.name, std::nullopt, std::nullopt});
        if (preset.folder) {
            inputs.tags[lowercased(preset.name)] = *preset.folder;
        }
    }
    inputs.selection = selectionOf(presets, storedName);
    return inputs;
}

std::string storedNameOf(const std::optional<RouteOutput>& choice) { return choice ? choice->name : std::string(); }

} // namespace quenda::pickers
