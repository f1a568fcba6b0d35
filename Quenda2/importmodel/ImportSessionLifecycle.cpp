// The route catalogue's reads (the background load and the re-read, one at a time, behind the
// I/O Setup gate, a superseded read dropped by its generation), the reset before every pass and
// the judging of a resumed job's choices against the first catalogue read after the resume.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <Quenda2/automation/routing/RouteCatalogueRead.h>
#include <Quenda2/automation/routing/RouteResolution.h>
#include <Quenda2/model/DestinationFolder.h>
#include <Quenda2/platform/AppLog.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <QPointer>

#include <algorithm>

namespace quenda {
namespace {

using sk::log::pub;

// Keeps the route catalogue in state_ current and drops restored choices that it no longer backs.
// loadRouteCatalogueIfNeeded() and rescanRoutes() follow the same path: cancel the earlier read,
// take a new generation, await readRouteCatalogue(), and store the result only if the generation
// is still theirs. Both then call judgeResumedChoices(), which acts once after each
// applyResumption(). For a reopened job the order is resetForNewSession(), applyResumption(), then
// a catalogue read, because the reset wipes the restored choices and the request to judge them.
std::string cleanedNames(const std::vector<RouteOutput>& routes)
{
    std::vector<std::string> names;
    for (const RouteOutput& route : routes) {
        names.push_back(RouteOutput::cleanedName(route.name));
    }
    return sk::text::joined(names, " | ");
}

} // namespace

// The new generation is what makes a running read void: rescanRoutes() runs on its caller's stop
// token and is not held in discoveryTask_, so cancelling the task does not reach it. The
// discovering flag is lowered here because a superseded read returns without touching it.
void ProToolsImportSessionViewModel::cancelRouteDiscovery()
{
    if (discoveryTask_) {
        discoveryTask_->cancel();
        discoveryTask_.reset();
    }
    ++discoveryGeneration_;
    state_.isDiscoveringRoutes = false;
    notifyChanged();
}

// Returns a handle only when it starts a read; nullopt means that routes are already there, a read
// is running or the template supplies them. The task keeps a reference to discovery, which must
// therefore outlive it.
std::optional<sk::TaskHandle<void>> ProToolsImportSessionViewModel::loadRouteCatalogueIfNeeded(
    DAWRouteDiscovery& discovery)
{
    if (!state_.availableRoutes.empty() || state_.isDiscoveringRoutes) {
        return std::nullopt;
    }
    if (routesComeFromTemplate()) {
        AppLog::general().notice("route catalogue: ", pub(std::to_string(state_.plannedSessionRoutes.size())),
                                 " route(s) and ", pub(std::to_string(state_.templateFolders.size())),
                                 " folder(s) from the loaded template \u2014 Pro Tools not read");
        return std::nullopt;
    }
    cancelRouteDiscovery();
    // cancelRouteDiscovery() has already moved the number on, so it rises by two, say from 4 to 6.
    // What matters is that this read's number matches no earlier one.
    const std::int64_t generation = ++discoveryGeneration_;
    state_.isDiscoveringRoutes = true;
    notifyChanged();
    QPointer<ProToolsImportSessionViewModel> model(this);
    discoveryTask_ = sk::TaskHandle<void>::start(
        [model, &discovery, generation](std::stop_token stop) -> QCoro::Task<void> {
            auto reading = readRouteCatalogue(discovery, stop);
            const RouteCatalogueReading catalogue = co_await std::move(reading);
            // The model may be gone after the await, so the pointer is tested before the
            // generation. A superseded read leaves the discovering flag as it is, since it may by
            // now belong to a newer read.
            if (!model || model->discoveryGeneration_ != generation) {
                co_return;
            }
            model->state_.isDiscoveringRoutes = false;
            // Still the current read but stopped, for example through the returned handle: the
            // flag goes down and the partial catalogue is not stored.
            if (stop.stop_requested()) {
                model->notifyChanged();
                co_return;
            }
            // Stored even when empty, unlike in rescanRoutes(): there was no earlier list to
            // protect, and an empty one lets the next call read again.
            model->state_.availableRoutes = catalogue.routes;
            model->state_.discoveredFolders = catalogue.folders;
            model->judgeResumedChoices();
            std::vector<std::string> folders;
            for (const auto& [name, bus] : catalogue.folders) {
                folders.push_back(name + "\u2192" + bus);
            }
            std::sort(folders.begin(), folders.end());
            const sk::log::Logger& log = AppLog::general();
            log.notice("route catalogue: ", pub(std::to_string(catalogue.routes.size())), " I/O path(s); ",
                       pub(std::to_string(catalogue.folders.size())), " routing folder(s)");
            log.notice("route catalogue paths: [", pub(cleanedNames(catalogue.routes)), "]");
            log.notice("route catalogue folders: [", pub(sk::text::joined(folders, " | ")), "]");
            model->notifyChanged();
        });
    return discoveryTask_;
}

// Reads again even when a catalogue is present, and answers true only if this read found routes.
// While another read is running it answers false at once and does not wait.
QCoro::Task<bool> ProToolsImportSessionViewModel::rescanRoutes(DAWRouteDiscovery& discovery, std::stop_token stop)
{
    if (state_.isDiscoveringRoutes) {
        co_return false;
    }
    cancelRouteDiscovery();
    const std::int64_t generation = ++discoveryGeneration_;
    state_.isDiscoveringRoutes = true;
    notifyChanged();
    QPointer<ProToolsImportSessionViewModel> model(this);
    auto reading = readRouteCatalogue(discovery, stop);
    const RouteCatalogueReading catalogue = co_await std::move(reading);
    // Nothing of this object may be used between the await and this test, as the model can be
    // destroyed while the coroutine is suspended.
    if (!model || model->discoveryGeneration_ != generation) {
        co_return false;
    }
    state_.isDiscoveringRoutes = false;
    if (stop.stop_requested()) {
        notifyChanged();
        co_return false;
    }
    // Routes and folders are kept or replaced separately. A read with no routes and three folders
    // keeps the old routes, takes the new folders and returns false.
    if (!catalogue.routes.empty()) {
        state_.availableRoutes = catalogue.routes;
    }
    if (!catalogue.folders.empty()) {
        state_.discoveredFolders = catalogue.folders;
    }
    judgeResumedChoices();
    const sk::log::Logger& log = AppLog::general();
    log.notice("route rescan: ", pub(std::to_string(catalogue.routes.size())), " I/O path(s); ",
               pub(std::to_string(catalogue.folders.size())), " routing folder(s)",
               pub(std::string(catalogue.routes.empty() ? " \u2014 empty, previous catalogue kept" : "")));
    log.notice("route rescan paths: [", pub(cleanedNames(catalogue.routes)), "]");
    notifyChanged();
    co_return !catalogue.routes.empty();
}

// Removes the selected routes that can no longer be resolved and adds their names to cleared. An
// empty offer is no proof that a route is gone, so then nothing is removed.
void ProToolsImportSessionViewModel::judgeRoutes(const std::vector<RouteOutput>& offered,
                                                 const std::map<std::string, std::string>& folders,
                                                 std::set<std::string>& cleared)
{
    if (offered.empty()) {
        return;
    }
    std::set<std::string> names;
    for (const auto& [name, bus] : folders) {
        names.insert(name);
    }
    const RouteIndex index(offered);
    for (auto entry = state_.selectedRoutes.begin(); entry != state_.selectedRoutes.end();) {
        const std::string name = RouteOutput::cleanedName(entry->second.name);
        // Falling back to the main output is the sign that neither an offered route nor a folder
        // answers to the name. Two tracks with the same lost route both lose it, but the set
        // reports the name once.
        if (RouteResolution::resolveName(name, index, names).origin
            == RouteResolution::Origin::fellBackToMainOutput) {
            cleared.insert(name);
            entry = state_.selectedRoutes.erase(entry);
        } else {
            ++entry;
        }
    }
}

void ProToolsImportSessionViewModel::judgeResumedChoices()
{
    if (!state_.judgesResumedChoicesOnNextCatalogue) {
        return;
    }
    // Lowered before judging, so later catalogue reads leave alone what the user has picked since
    // the resume.
    state_.judgesResumedChoicesOnNextCatalogue = false;
    std::set<std::string> cleared;
    judgeRoutes(offeredRoutes(), folderCatalogue(), cleared);

    // Filled for the two modes that choose by name. In any other mode, or when nothing is on
    // offer, the list stays empty and the choices are kept unjudged.
    std::vector<std::string> offeredNames;
    if (state_.placementMode == ImportMode::trackPreset) {
        offeredNames = trackPresets_;
    } else if (state_.placementMode == ImportMode::matchTemplate) {
        for (const TemplateTrack& track : templateTrackChoices()) {
            offeredNames.push_back(track.name);
        }
    }
    if (!offeredNames.empty()) {
        for (auto entry = state_.templateTrackByTrack.begin(); entry != state_.templateTrackByTrack.end();) {
            const bool offered =
                std::find(offeredNames.begin(), offeredNames.end(), entry->second) != offeredNames.end();
            // An empty choice names nothing that could be missing, so it stays. The comparison is
            // exact, including case.
            if (!entry->second.empty() && !offered) {
                cleared.insert(entry->second);
                entry = state_.templateTrackByTrack.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    state_.missingResumedDestinations.assign(cleared.begin(), cleared.end()); // a set: sorted ascending
    if (!cleared.empty()) {
        AppLog::general().notice("resume: ", pub(std::to_string(cleared.size())),
                                 " restored destination(s) not offered by the reopened session, cleared [",
                                 pub(sk::text::joined(state_.missingResumedDestinations, " | ")), "]");
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::resetForNewSession()
{
    // Must come first: a read still in flight would otherwise fill the catalogue again after it
    // has been cleared.
    cancelRouteDiscovery();
    state_.availableRoutes.clear();
    state_.discoveredFolders.clear();
    state_.isDiscoveringRoutes = false;
    state_.importType = ImportationType::sessionStart;
    // The setting itself survives the reset and decides which placement the new pass starts with.
    state_.placeTracksType =
        moveIntoMatchingFolders_ ? PlaceTracksType::inRoutingFolder : PlaceTracksType::topOfSession;
    state_.markers.clear();
    state_.selectedMarker.reset();
    state_.didMarkersReadFail = false;
    state_.spotPosition.clear();
    state_.markerStartTimes.clear();
    state_.timelineSelection.reset();
    state_.didTimelineSelectionReadFail = false;
    state_.sessionFileName.clear();
    state_.destinationSession = DestinationType::newSession;
    // Resolved from the defaults again, so a default folder changed since the last pass takes
    // effect.
    state_.destinationFolder = resolvedDestinationFolder(defaults_);
    state_.existingSessionURL.reset();
    state_.openSessionPath.reset();
    state_.templateSessionMismatch.reset();
    state_.missingResumedDestinations.clear();
    state_.judgesResumedChoicesOnNextCatalogue = false;
    state_.templateTracks.clear();
    state_.templateTrackByTrack.clear();
    state_.templateCategories.clear();
    state_.placementMode = ImportMode::routing;
    state_.importAudioMode = ImportAudioMode::copyAndConvert;
    state_.editorTempo = ve::Tempo(120, ve::TimeSignature::fourFour);
    state_.plannedSessionRoutes.clear();
    state_.sessionPlacementAnchors.clear();
    state_.selectedPlacementAnchor.reset();
    state_.placementAnchorError.reset();
    state_.isLoadingPlacementAnchors = false;
    state_.placementAnchorSessionKey.reset();
    state_.pendingPlacementAnchorName.reset();
    state_.hasSeededDestination = false;
    state_.selectedRoutes.clear();
    state_.routingSelection.clear();
    state_.routingAnchor.reset();
    state_.prefillReport = {};
    state_.loggedPrefillSummary.reset();
    state_.lastPrefillAuthority.reset();
    state_.source.reset();
    state_.liveSessionName.reset();
    notifyChanged();
}

// The job stores its choices by track name, and here they move to the ids of the present tracks.
// Two tracks named "Kick" both get Kick's route; a stored name without a track is dropped. Fields
// the job did not store keep their current value.
void ProToolsImportSessionViewModel::applyResumption(const QueueJobResumption& resumption,
                                                     const std::vector<ve::Track>& tracks)
{
    for (const ve::Track& track : tracks) {
        if (const auto route = resumption.routesByTrackName.find(track.name);
            route != resumption.routesByTrackName.end()) {
            state_.selectedRoutes[track.id] = route->second;
        }
        if (const auto name = resumption.templateTracksByTrackName.find(track.name);
            name != resumption.templateTracksByTrackName.end()) {
            state_.templateTrackByTrack[track.id] = name->second;
        }
    }
    if (resumption.sessionFileName) {
        state_.sessionFileName = *resumption.sessionFileName;
    }
    if (resumption.spotPosition) {
        state_.spotPosition = *resumption.spotPosition;
    }
    if (resumption.placeTracksType) {
        state_.placeTracksType = *resumption.placeTracksType;
    }
    if (resumption.importType) {
        state_.importType = *resumption.importType;
    }
    restorePlacementAnchor(resumption.placementAnchorName);
    state_.missingResumedDestinations.clear();
    // The restored names cannot be judged yet; the next catalogue read that completes does so
    // through judgeResumedChoices().
    state_.judgesResumedChoicesOnNextCatalogue = true;
    notifyChanged();
}

// Without an editorTracks_ callback the track list is empty, so only the name, position and
// placement are restored.
void ProToolsImportSessionViewModel::applyResumption(const QueueJobResumption& resumption)
{
    applyResumption(resumption, editorTracks_ ? editorTracks_() : std::vector<ve::Track>{});
}

} // namespace quenda
