// The routing rows: their selection, the template track or track preset of each track, and the
// routes each destination offers (the catalogue, the folders and the pickers' choices).
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <Quenda2/importmodel/OfferedRoutes.h>
#include <Quenda2/settings/ImportCategoryResolution.h>
#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {

// Works out the new selection from the click kind, then tells the watchers once, even when nothing
// changed. The anchor is the row later range clicks measure from.
void ProToolsImportSessionViewModel::selectRoutingRow(const QUuid& trackID, RoutingClickKind kind,
                                                      const std::vector<QUuid>& orderedIDs)
{
    switch (kind) {
    case RoutingClickKind::replace:
        // A plain click on the row that is already the whole selection clears it, anchor included.
        // With two rows selected the same click keeps just the clicked one.
        if (state_.routingSelection == std::set<QUuid>{trackID}) {
            state_.routingSelection.clear();
            state_.routingAnchor.reset();
        } else {
            state_.routingSelection = {trackID};
            state_.routingAnchor = trackID;
        }
        break;
    case RoutingClickKind::toggle:
        // The erase doubles as the test: zero removed means the row was not selected, so it goes
        // in. The anchor moves here even when the click deselected the row.
        if (!state_.routingSelection.erase(trackID)) {
            state_.routingSelection.insert(trackID);
        }
        state_.routingAnchor = trackID;
        break;
    case RoutingClickKind::range: {
        const auto anchorAt = state_.routingAnchor
                                  ? std::find(orderedIDs.begin(), orderedIDs.end(), *state_.routingAnchor)
                                  : orderedIDs.end();
        const auto clickedAt = std::find(orderedIDs.begin(), orderedIDs.end(), trackID);
        // Both ends must be found, since last + 1 would step past the end otherwise. With rows A,
        // B, C, D, anchor D and a click on B, minmax orders the ends and B, C, D are selected. The
        // anchor stays at D, so another range click spans from D again. Without a usable anchor
        // the click selects its row alone and anchors there.
        if (anchorAt != orderedIDs.end() && clickedAt != orderedIDs.end()) {
            const auto [first, last] = std::minmax(anchorAt, clickedAt);
            state_.routingSelection = std::set<QUuid>(first, last + 1);
        } else {
            state_.routingSelection = {trackID};
            state_.routingAnchor = trackID;
        }
        break;
    }
    }
    notifyChanged();
}

// Keeps just the rows still among the given ids, for when tracks have gone. An empty set clears
// both the selection and the anchor.
void ProToolsImportSessionViewModel::pruneRoutingSelection(const std::set<QUuid>& ids)
{
    std::set<QUuid> kept;
    // The intersection needs both inputs in the same order, which the two sets give. Results
    // arrive ascending, so the hint at the end suits each insertion.
    std::set_intersection(state_.routingSelection.begin(), state_.routingSelection.end(), ids.begin(), ids.end(),
                          std::inserter(kept, kept.end()));
    state_.routingSelection = std::move(kept);
    if (state_.routingAnchor && !ids.count(*state_.routingAnchor)) {
        state_.routingAnchor.reset();
    }
    notifyChanged();
}

// The given order decides which selected row counts as first, not the set's own order by id. With
// nothing selected the first row stands in, and there is no result only for an empty list.
std::optional<QUuid> ProToolsImportSessionViewModel::firstSelectedTrack(const std::vector<QUuid>& orderedIDs) const
{
    for (const QUuid& id : orderedIDs) {
        if (state_.routingSelection.count(id)) {
            return id;
        }
    }
    return orderedIDs.empty() ? std::nullopt : std::optional(orderedIDs.front());
}

// An empty route removes each selected row's entry instead of storing a blank one, because
// tracksWithoutDestination() counts a track as routed by the mere presence of its entry.
void ProToolsImportSessionViewModel::assignRouteToSelection(std::optional<RouteOutput> route)
{
    for (const QUuid& id : state_.routingSelection) {
        if (route) {
            state_.selectedRoutes[id] = *route;
        } else {
            state_.selectedRoutes.erase(id);
        }
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::assignTemplateDestinationToSelection(const std::string& name)
{
    for (const QUuid& id : state_.routingSelection) {
        state_.templateTrackByTrack[id] = name;
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::dropExplicitDestinations(const std::set<QUuid>& ids)
{
    bool dropped = false;
    for (const QUuid& id : ids) {
        // The compound assignment does not short-circuit, so both tables are cleared for an id
        // even when the first already dropped something. Watchers are told only if an entry really
        // went.
        dropped |= state_.selectedRoutes.erase(id) > 0;
        dropped |= state_.templateTrackByTrack.erase(id) > 0;
    }
    if (dropped) {
        notifyChanged();
    }
}

void ProToolsImportSessionViewModel::setRoutingSelection(std::set<QUuid> selection)
{
    state_.routingSelection = std::move(selection);
    notifyChanged();
}

void ProToolsImportSessionViewModel::setRoutingAnchor(std::optional<QUuid> anchor)
{
    if (anchor != state_.routingAnchor) {
        state_.routingAnchor = anchor;
        notifyChanged();
    }
}

void ProToolsImportSessionViewModel::setRouteForTrack(const QUuid& trackID, const std::optional<RouteOutput>& route)
{
    if (route) {
        state_.selectedRoutes[trackID] = *route;
    } else {
        state_.selectedRoutes.erase(trackID);
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::setTemplateTrackForTrack(const QUuid& trackID, const std::string& name)
{
    state_.templateTrackByTrack[trackID] = name;
    notifyChanged();
}

ImportDestinationKind ProToolsImportSessionViewModel::destinationKind() const
{
    switch (state_.placementMode) {
    case ImportMode::routing:
        return ImportDestinationKind::output;
    case ImportMode::trackPreset:
        return ImportDestinationKind::trackPreset;
    case ImportMode::matchTemplate:
        return ImportDestinationKind::templateTrack;
    }
    return ImportDestinationKind::output;
}

// An explicit choice for the track wins over its category's default, even an empty one, which then
// counts as no destination. The same table serves template tracks and track presets; the mode
// decides only which category field stands in when the track has no entry.
std::string ProToolsImportSessionViewModel::templateDestination(const ve::Track& track) const
{
    if (state_.placementMode == ImportMode::routing) {
        return {};
    }
    if (const auto chosen = state_.templateTrackByTrack.find(track.id); chosen != state_.templateTrackByTrack.end()) {
        return chosen->second;
    }
    const auto category =
        ImportCategoryResolver::lookup({}, {track.category.name}, std::nullopt, state_.templateCategories);
    if (!category) {
        return {};
    }
    return destinationKind() == ImportDestinationKind::templateTrack ? category->templateTrack
                                                                     : category->trackPreset;
}

int ProToolsImportSessionViewModel::tracksWithoutDestination(const std::vector<ve::Track>& tracks) const
{
    const bool output = destinationKind() == ImportDestinationKind::output;
    return static_cast<int>(std::count_if(tracks.begin(), tracks.end(), [&](const ve::Track& track) {
        // Routing mode looks for an explicit or prefilled entry in the route table, while the
        // other modes also accept the category default through templateDestination().
        return output ? !state_.selectedRoutes.count(track.id) : templateDestination(track).empty();
    }));
}

// Audio tracks of the template come first, repeats included. For the current session its own audio
// tracks follow, unless a name is already listed in any letter case: "Lead Vox" in the template
// keeps the session's "lead vox" out.
std::vector<ProToolsImportSessionViewModel::TemplateTrack> ProToolsImportSessionViewModel::templateTrackChoices() const
{
    if (state_.placementMode == ImportMode::routing) {
        return {};
    }
    using Kind = ProToolsTemplateContent::TemplateTrackKind;
    std::vector<TemplateTrack> choices;
    std::set<std::string> names;
    for (const TemplateTrack& track : state_.templateTracks) {
        if (track.kind == Kind::audio) {
            choices.push_back(track);
            names.insert(sk::text::lowercased(track.name));
        }
    }
    if (state_.destinationSession == DestinationType::currentSession) {
        for (const TemplateTrack& track : sessionTracksAsTemplateTracks()) {
            if (track.kind == Kind::audio && names.insert(sk::text::lowercased(track.name)).second) {
                choices.push_back(track);
            }
        }
    }
    return choices;
}

std::vector<ProToolsImportSessionViewModel::TemplateTrack>
ProToolsImportSessionViewModel::sessionTracksAsTemplateTracks() const
{
    using Kind = ProToolsTemplateContent::TemplateTrackKind;
    std::vector<TemplateTrack> tracks;
    for (const PlacementAnchor& anchor : state_.sessionPlacementAnchors) {
        // Stays empty for a session track that is not audio, aux or VCA, and such a track is left
        // out.
        std::optional<Kind> kind;
        if (anchor.kind == ptk::TrackType::audio) {
            kind = Kind::audio;
        } else if (anchor.kind == ptk::TrackType::aux) {
            kind = Kind::aux;
        } else if (anchor.kind == ptk::TrackType::vca) {
            kind = Kind::vca;
        }
        if (kind) {
            tracks.push_back(TemplateTrack{anchor.name, 0, std::nullopt, *kind});
        }
    }
    return tracks;
}

bool ProToolsImportSessionViewModel::showsTemplateTracksCard(AppState screen) const
{
    return screen == AppState::organize || state_.destinationSession != DestinationType::template_;
}

// --- The route catalogue ---

bool ProToolsImportSessionViewModel::destinationIsTemplateBacked() const
{
    return !state_.plannedSessionRoutes.empty()
           && (state_.destinationSession == DestinationType::template_
               || state_.placementMode == ImportMode::matchTemplate);
}

bool ProToolsImportSessionViewModel::usesPlannedSessionRoutes() const
{
    const bool templateSource = state_.source && state_.source->kind == ImportSource::Kind::template_;
    return !state_.plannedSessionRoutes.empty() && (destinationIsTemplateBacked() || templateSource);
}

bool ProToolsImportSessionViewModel::routesComeFromTemplate() const
{
    if (state_.plannedSessionRoutes.empty()) {
        return false;
    }
    // A template destination stops counting as the template's once the planned session is open.
    // For other destinations the kind of the source decides.
    if (state_.destinationSession == DestinationType::template_) {
        return !plannedSessionIsOpen();
    }
    return state_.source && state_.source->kind == ImportSource::Kind::template_;
}

DestinationReadability ProToolsImportSessionViewModel::destinationReadability() const
{
    switch (state_.destinationSession) {
    case DestinationType::newSession:
        // A new session that is not open yet is known to be empty, so offeredRoutes() gives "Out
        // 1-2" alone. An existing one that is not open could hold anything, so it offers nothing.
        return plannedSessionIsOpen() ? DestinationReadability::readable : DestinationReadability::knownEmpty;
    case DestinationType::existingSession:
        return existingSessionIsOpen() ? DestinationReadability::readable
                                       : DestinationReadability::unknownUntilOpened;
    case DestinationType::currentSession:
    case DestinationType::template_:
        break;
    }
    return DestinationReadability::readable;
}

std::vector<RouteOutput> ProToolsImportSessionViewModel::routeCatalogue() const
{
    if (!usesPlannedSessionRoutes()) {
        return state_.availableRoutes;
    }
    std::set<std::string> keys;
    for (const RouteOutput& route : state_.plannedSessionRoutes) {
        keys.insert(sk::text::lowercased(RouteOutput::cleanedName(route.name)));
    }
    // Planned routes keep their order and win over live ones of the same cleaned name, compared
    // without case. Live routes fill in behind them, each name once.
    std::vector<RouteOutput> catalogue = state_.plannedSessionRoutes;
    for (const RouteOutput& route : state_.availableRoutes) {
        if (keys.insert(sk::text::lowercased(RouteOutput::cleanedName(route.name))).second) {
            catalogue.push_back(route);
        }
    }
    return catalogue;
}

std::map<std::string, std::string> ProToolsImportSessionViewModel::folderCatalogue() const
{
    if (!state_.hasSeededDestination || destinationIsTemplateBacked()) {
        std::map<std::string, std::string> folders = state_.discoveredFolders;
        if (usesPlannedSessionRoutes()) {
            // Insertion never overwrites: if "Drums" maps to "Bus 1-2" live and "Bus 5-6" in the
            // template, "Bus 1-2" stays.
            folders.insert(state_.templateFolders.begin(), state_.templateFolders.end()); // the live input bus wins
        }
        return folders;
    }
    return destinationReadability() == DestinationReadability::readable ? state_.discoveredFolders
                                                                        : std::map<std::string, std::string>{};
}

// Before the destination is seeded the whole catalogue is offered, since its readability says
// nothing yet.
std::vector<RouteOutput> ProToolsImportSessionViewModel::offeredRoutes() const
{
    if (!state_.hasSeededDestination || destinationIsTemplateBacked()) {
        return routeCatalogue();
    }
    switch (destinationReadability()) {
    case DestinationReadability::readable:
        return state_.availableRoutes;
    case DestinationReadability::knownEmpty:
        return {fallbackRoute()};
    case DestinationReadability::unknownUntilOpened:
        break;
    }
    return {};
}

const std::vector<RouteOutput>& ProToolsImportSessionViewModel::routeChoices() const
{
    return offered().choices();
}

// Keeps the offered routes and their derived lists until something they come from differs. The
// source only points at the state's lists; OfferedRoutes copies them, which is what lets a later
// call notice an edit.
const OfferedRoutes& ProToolsImportSessionViewModel::offered() const
{
    const RouteOfferSource source{state_.hasSeededDestination, destinationIsTemplateBacked(),
                                  usesPlannedSessionRoutes(),  destinationReadability(),
                                  &state_.availableRoutes,     &state_.plannedSessionRoutes,
                                  &state_.discoveredFolders,   &state_.templateFolders};
    if (!offered_) {
        offered_ = std::make_unique<OfferedRoutes>(source, offeredRoutes(), folderCatalogue());
        // The prefill memo records this count, so it must rise with each rebuild or an old report
        // would pass for current.
        ++offeredGeneration_;
    } else if (!offered_->isMadeFrom(source)) {
        // In place: a list routeChoices() handed out stays the model's, now with the new routes.
        *offered_ = OfferedRoutes(source, offeredRoutes(), folderCatalogue());
        ++offeredGeneration_;
    }
    return *offered_;
}

} // namespace quenda
