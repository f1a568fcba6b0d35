// The routing rows: their selection, the template track or track preset of each track, and the
// routes each destination offers (the catalogue, the folders and the pickers' choices).
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <Quenda2/importmodel/OfferedRoutes.h>
#include <Quenda2/settings/ImportCategoryResolution.h>
#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {

void ProToolsImportSessionViewModel::selectRoutingRow(const QUuid& trackID, RoutingClickKind kind,
                                                      const std::vector<QUuid>& orderedIDs)
{
    switch (kind) {
    case RoutingClickKind::replace:
        if (routingSelection == std::set<QUuid>{trackID}) {
            routingSelection.clear();
            routingAnchor.reset();
        } else {
            routingSelection = {trackID};
            routingAnchor = trackID;
        }
        break;
    case RoutingClickKind::toggle:
        if (!routingSelection.erase(trackID)) {
            routingSelection.insert(trackID);
        }
        routingAnchor = trackID;
        break;
    case RoutingClickKind::range: {
        const auto anchorAt = routingAnchor ? std::find(orderedIDs.begin(), orderedIDs.end(), *routingAnchor)
                                            : orderedIDs.end();
        const auto clickedAt = std::find(orderedIDs.begin(), orderedIDs.end(), trackID);
        if (anchorAt != orderedIDs.end() && clickedAt != orderedIDs.end()) {
            const auto [first, last] = std::minmax(anchorAt, clickedAt);
            routingSelection = std::set<QUuid>(first, last + 1);
        } else {
            routingSelection = {trackID};
            routingAnchor = trackID;
        }
        break;
    }
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::pruneRoutingSelection(const std::set<QUuid>& ids)
{
    std::set<QUuid> kept;
    std::set_intersection(routingSelection.begin(), routingSelection.end(), ids.begin(), ids.end(),
                          std::inserter(kept, kept.end()));
    routingSelection = std::move(kept);
    if (routingAnchor && !ids.count(*routingAnchor)) {
        routingAnchor.reset();
    }
    notifyChanged();
}

std::optional<QUuid> ProToolsImportSessionViewModel::firstSelectedTrack(const std::vector<QUuid>& orderedIDs) const
{
    for (const QUuid& id : orderedIDs) {
        if (routingSelection.count(id)) {
            return id;
        }
    }
    return orderedIDs.empty() ? std::nullopt : std::optional(orderedIDs.front());
}

void ProToolsImportSessionViewModel::assignRouteToSelection(const std::optional<RouteOutput>& route)
{
    for (const QUuid& id : routingSelection) {
        if (route) {
            selectedRoutes[id] = *route;
        } else {
            selectedRoutes.erase(id);
        }
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::assignTemplateDestinationToSelection(const std::string& name)
{
    for (const QUuid& id : routingSelection) {
        templateTrackByTrack[id] = name;
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::dropExplicitDestinations(const std::set<QUuid>& ids)
{
    bool dropped = false;
    for (const QUuid& id : ids) {
        dropped |= selectedRoutes.erase(id) > 0;
        dropped |= templateTrackByTrack.erase(id) > 0;
    }
    if (dropped) {
        notifyChanged();
    }
}

void ProToolsImportSessionViewModel::setRoutingSelection(std::set<QUuid> selection)
{
    routingSelection = std::move(selection);
    notifyChanged();
}

void ProToolsImportSessionViewModel::setRoutingAnchor(const std::optional<QUuid>& anchor)
{
    if (anchor != routingAnchor) {
        routingAnchor = anchor;
        notifyChanged();
    }
}

void ProToolsImportSessionViewModel::setRouteForTrack(const QUuid& trackID, const std::optional<RouteOutput>& route)
{
    if (route) {
        selectedRoutes[trackID] = *route;
    } else {
        selectedRoutes.erase(trackID);
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::setTemplateTrackForTrack(const QUuid& trackID, const std::string& name)
{
    templateTrackByTrack[trackID] = name;
    notifyChanged();
}

ImportDestinationKind ProToolsImportSessionViewModel::destinationKind() const
{
    switch (placementMode) {
    case ImportMode::routing:
        return ImportDestinationKind::output;
    case ImportMode::trackPreset:
        return ImportDestinationKind::trackPreset;
    case ImportMode::matchTemplate:
        return ImportDestinationKind::templateTrack;
    }
    return ImportDestinationKind::output;
}

std::string ProToolsImportSessionViewModel::templateDestination(const ve::Track& track) const
{
    if (placementMode == ImportMode::routing) {
        return {};
    }
    if (const auto chosen = templateTrackByTrack.find(track.id); chosen != templateTrackByTrack.end()) {
        return chosen->second;
    }
    const auto category = ImportCategoryResolver::lookup({}, {track.category.name}, std::nullopt, templateCategories);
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
        return output ? !selectedRoutes.count(track.id) : templateDestination(track).empty();
    }));
}

std::vector<ProToolsImportSessionViewModel::TemplateTrack> ProToolsImportSessionViewModel::templateTrackChoices() const
{
    if (placementMode == ImportMode::routing) {
        return {};
    }
    using Kind = ProToolsTemplateContent::TemplateTrackKind;
    std::vector<TemplateTrack> choices;
    std::set<std::string> names;
    for (const TemplateTrack& track : templateTracks) {
        if (track.kind == Kind::audio) {
            choices.push_back(track);
            names.insert(sk::text::lowercased(track.name));
        }
    }
    if (destinationSession == DestinationType::currentSession) {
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
    for (const PlacementAnchor& anchor : sessionPlacementAnchors) {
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
    return screen == AppState::organize || destinationSession != DestinationType::template_;
}

// --- The route catalogue ---

bool ProToolsImportSessionViewModel::destinationIsTemplateBacked() const
{
    return !plannedSessionRoutes.empty()
           && (destinationSession == DestinationType::template_ || placementMode == ImportMode::matchTemplate);
}

bool ProToolsImportSessionViewModel::usesPlannedSessionRoutes() const
{
    const bool templateSource = source && source->kind == ImportSource::Kind::template_;
    return !plannedSessionRoutes.empty() && (destinationIsTemplateBacked() || templateSource);
}

bool ProToolsImportSessionViewModel::routesComeFromTemplate() const
{
    if (plannedSessionRoutes.empty()) {
        return false;
    }
    if (destinationSession == DestinationType::template_) {
        return !plannedSessionIsOpen();
    }
    return source && source->kind == ImportSource::Kind::template_;
}

DestinationReadability ProToolsImportSessionViewModel::destinationReadability() const
{
    switch (destinationSession) {
    case DestinationType::newSession:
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
        return availableRoutes;
    }
    std::set<std::string> keys;
    for (const RouteOutput& route : plannedSessionRoutes) {
        keys.insert(sk::text::lowercased(RouteOutput::cleanedName(route.name)));
    }
    std::vector<RouteOutput> catalogue = plannedSessionRoutes;
    for (const RouteOutput& route : availableRoutes) {
        if (keys.insert(sk::text::lowercased(RouteOutput::cleanedName(route.name))).second) {
            catalogue.push_back(route);
        }
    }
    return catalogue;
}

std::map<std::string, std::string> ProToolsImportSessionViewModel::folderCatalogue() const
{
    if (!hasSeededDestination || destinationIsTemplateBacked()) {
        std::map<std::string, std::string> folders = discoveredFolders;
        if (usesPlannedSessionRoutes()) {
            folders.insert(templateFolders.begin(), templateFolders.end()); // the live input bus wins
        }
        return folders;
    }
    return destinationReadability() == DestinationReadability::readable ? discoveredFolders
                                                                         : std::map<std::string, std::string>{};
}

std::vector<RouteOutput> ProToolsImportSessionViewModel::offeredRoutes() const
{
    if (!hasSeededDestination || destinationIsTemplateBacked()) {
        return routeCatalogue();
    }
    switch (destinationReadability()) {
    case DestinationReadability::readable:
        return availableRoutes;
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

const OfferedRoutes& ProToolsImportSessionViewModel::offered() const
{
    const RouteOfferSource source{hasSeededDestination, destinationIsTemplateBacked(), usesPlannedSessionRoutes(),
                                  destinationReadability(), &availableRoutes, &plannedSessionRoutes,
                                  &discoveredFolders, &templateFolders};
    if (!offered_) {
        offered_ = std::make_unique<OfferedRoutes>(source, offeredRoutes(), folderCatalogue());
        ++offeredGeneration_;
    } else if (!offered_->isMadeFrom(source)) {
        // In place: a list routeChoices() handed out stays the model's, now with the new routes.
        *offered_ = OfferedRoutes(source, offeredRoutes(), folderCatalogue());
        ++offeredGeneration_;
    }
    return *offered_;
}

} // namespace quenda
