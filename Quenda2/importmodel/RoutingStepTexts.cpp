/*
 * Turns the import session's state into the words and small decisions of the routing step. The
 * functions are free of state of their own: each reads the model or settings it is given and
 * returns text, a flag, a set of rows or a list, changing nothing. An empty optional means there
 * is nothing to show. The texts about route fallbacks and unmatched categories appear only while
 * the destination kind is output.
 */
#include <Quenda2/importmodel/RoutingStepTexts.h>

namespace quenda::RoutingStepTexts {

// The output kind leaves the switch and takes the texts at the end, so a value matching no case
// gets those as well and the function returns on every path.
KindTexts kindTexts(ImportDestinationKind kind)
{
    switch (kind) {
    case ImportDestinationKind::output:
        break;
    case ImportDestinationKind::templateTrack:
        return {"Match Tracks", "Pick the template audio track every track is duplicated from.", "Template Track",
                "template track"};
    case ImportDestinationKind::trackPreset:
        return {"Recall Presets", "Pick the Pro Tools Track Preset every track receives.", "Track Preset",
                "track preset"};
    }
    return {"Route Tracks", "Pick an output or bus for every track.", "Output", "output"};
}

StatusLine statusLine(const ProToolsImportSessionViewModel& model, const std::vector<ve::Track>& tracks)
{
    // Discovery is tested first, so its message wins even when there are no tracks or some still
    // lack a destination.
    if (model.state().isDiscoveringRoutes) {
        return {"Reading routing from Pro Tools\u2026", false};
    }
    if (tracks.empty()) {
        return {};
    }
    // The word follows the destination kind, so the same count reads as "template track" or "track
    // preset" when the kind changes.
    const std::string word = kindTexts(model.destinationKind()).statusWord;
    const int missing = model.tracksWithoutDestination(tracks);
    if (missing == 0) {
        return {"Every track has its " + word + ".", true};
    }
    return {std::to_string(missing) + " of " + std::to_string(tracks.size()) + " still without a " + word + ".", false};
}

std::string refreshTooltip(const ProToolsImportSessionViewModel& model)
{
    return model.routesComeFromTemplate() ? "A session built from the template takes its I/O from the template."
                                          : "Re-read the open session\u2019s I/O from Pro Tools";
}

// Agrees with the tooltip: while routes come from the template the button is off and the tooltip
// gives the reason. A running discovery also turns it off, which prevents a second request on top
// of the first.
bool refreshEnabled(const ProToolsImportSessionViewModel& model)
{
    return !model.state().isDiscoveringRoutes && !model.routesComeFromTemplate();
}

namespace {

std::string inQuotes(const std::string& text)
{
    return "\u201c" + text + "\u201d";
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        // The separator depends on the text gathered so far, so none is put before the first name
        // and an empty list gives an empty text.
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

} // namespace

// Folders and routes are merged into one list, folders first, so a missing folder is the example
// named whenever there is one. With folders A and B and route C, the text counts 3 destinations
// and names A, while the tooltip reads "A, B, C".
std::optional<Warning> templateMismatchWarning(const ProToolsImportSessionViewModel& model)
{
    if (!model.state().templateSessionMismatch) {
        return std::nullopt;
    }
    std::vector<std::string> names = model.state().templateSessionMismatch->missingFolders;
    names.insert(names.end(), model.state().templateSessionMismatch->missingRoutes.begin(),
                 model.state().templateSessionMismatch->missingRoutes.end());
    // A mismatch can be present with both lists empty. Leaving here also keeps the front() calls
    // below valid.
    if (names.empty()) {
        return std::nullopt;
    }
    if (names.size() == 1) {
        return Warning{inQuotes(names.front()) + " is in your template but not in this session. Tracks aimed at it will "
                                               "land on the session\u2019s main output instead.",
                       joined(names)};
    }
    return Warning{std::to_string(names.size()) + " destinations from your template aren\u2019t in this session ("
                       + names.front() + ", \u2026). Tracks aimed at them will land on the session\u2019s main output "
                                         "instead.",
                   joined(names)};
}

// One missing name is quoted in the sentence; from two on, the sentence gives the count and the
// first name, and the tooltip carries the full list.
std::optional<Warning> resumedDestinationsWarning(const ProToolsImportSessionViewModel& model)
{
    const std::vector<std::string>& names = model.state().missingResumedDestinations;
    if (names.empty()) {
        return std::nullopt;
    }
    if (names.size() == 1) {
        return Warning{inQuotes(names.front()) + " was set when this job was queued but isn\u2019t in this session "
                                               "anymore. Pick a new destination for its tracks.",
                       joined(names)};
    }
    return Warning{std::to_string(names.size()) + " destinations this job was queued with aren\u2019t in this session "
                                                  "anymore (" + names.front() + ", \u2026). Pick new destinations "
                                                                                "for their tracks.",
                   joined(names)};
}

std::optional<std::string> routeFallbackWarning(const ProToolsImportSessionViewModel& model)
{
    const auto& fallbacks = model.state().prefillReport.fellBackRoutes;
    // Past this test the list holds at least one fallback, which the front() calls below need.
    if (model.destinationKind() != ImportDestinationKind::output || fallbacks.empty()) {
        return std::nullopt;
    }
    const std::string lead = fallbacks.size() == 1
                                 ? inQuotes(fallbacks.front().requested) + " isn\u2019t available in this session. "
                                 : std::to_string(fallbacks.size()) + " routes aren\u2019t available in this session. ";
    return lead + "Those tracks are routed to " + inQuotes(RouteOutput::cleanedName(fallbacks.front().resolved.name))
           + " instead.";
}

// The result is the bare list of names, such as "Foley, Drones", with no words in front.
std::optional<std::string> unmatchedCategories(const ProToolsImportSessionViewModel& model)
{
    if (model.destinationKind() != ImportDestinationKind::output
        || model.state().prefillReport.unmatchedCategories.empty()) {
        return std::nullopt;
    }
    return joined(model.state().prefillReport.unmatchedCategories);
}

// The single-row counterpart of the fallback warning: it looks up this track's own fallback, so
// the route named is the one this row received. The requested name is shown as recorded, the
// resolved one cleaned.
std::optional<std::string> rowFallbackTooltip(const ProToolsImportSessionViewModel& model, const QUuid& trackID)
{
    if (model.destinationKind() != ImportDestinationKind::output) {
        return std::nullopt;
    }
    const auto fallback = model.routeFallback(trackID);
    if (!fallback) {
        return std::nullopt;
    }
    return inQuotes(fallback->requested) + " isn\u2019t available in this session. This track is routed to "
           + inQuotes(RouteOutput::cleanedName(fallback->resolved.name)) + " instead.";
}

std::string routeButtonTooltip(const std::optional<RouteOutput>& selected)
{
    return selected ? RouteOutput::cleanedName(selected->name) : "Pick an output or bus for this track";
}

// With A and B selected, a choice on A applies to both, while a choice on C applies to C alone and
// leaves the selection out of it.
std::set<QUuid> choiceTargets(const ProToolsImportSessionViewModel& model, const QUuid& trackID)
{
    if (model.state().routingSelection.size() > 1 && model.state().routingSelection.count(trackID)) {
        return model.state().routingSelection;
    }
    return {trackID};
}

std::vector<ve::TrackCategory> categoryOptions(const ImportDefaults& settings)
{
    std::vector<ve::TrackCategory> options;
    for (const ImportCategoryDefault& category : settings.categories) {
        // Starts from the category's own colour, which stays unless the style is monochrome or
        // none; those two give every category the same fixed colour.
        std::uint32_t argb = category.colorArgb;
        if (settings.naming.colourStyle == ColourStyle::monochrome) {
            argb = 0xFF11225F;
        } else if (settings.naming.colourStyle == ColourStyle::none) {
            argb = 0xFF2A2A2A;
        }
        // The mask drops the top byte, so 0xFF2A2A2A is passed on as 0x2A2A2A.
        options.push_back(ve::TrackCategory{category.name, argb & 0x00FFFFFF});
    }
    return options;
}

} // namespace quenda::RoutingStepTexts
