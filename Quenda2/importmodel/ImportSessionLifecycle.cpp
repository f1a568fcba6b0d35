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

std::string cleanedNames(const std::vector<RouteOutput>& routes)
{
    std::vector<std::string> names;
    for (const RouteOutput& route : routes) {
        names.push_back(RouteOutput::cleanedName(route.name));
    }
    return sk::text::joined(names, " | ");
}

} // namespace

void ProToolsImportSessionViewModel::cancelRouteDiscovery()
{
    if (discoveryTask_) {
        discoveryTask_->cancel();
        discoveryTask_.reset();
    }
    ++discoveryGeneration_;
    isDiscoveringRoutes = false;
    notifyChanged();
}

std::optional<sk::TaskHandle<void>> ProToolsImportSessionViewModel::loadRouteCatalogueIfNeeded(
    DAWRouteDiscovery& discovery)
{
    if (!availableRoutes.empty() || isDiscoveringRoutes) {
        return std::nullopt;
    }
    if (routesComeFromTemplate()) {
        AppLog::general().notice("route catalogue: ", pub(std::to_string(plannedSessionRoutes.size())),
                                 " route(s) and ", pub(std::to_string(templateFolders.size())),
                                 " folder(s) from the loaded template \u2014 Pro Tools not read");
        return std::nullopt;
    }
    cancelRouteDiscovery();
    const std::int64_t generation = ++discoveryGeneration_;
    isDiscoveringRoutes = true;
    notifyChanged();
    QPointer<ProToolsImportSessionViewModel> model(this);
    discoveryTask_ = sk::TaskHandle<void>::start(
        [model, &discovery, generation](std::stop_token stop) -> QCoro::Task<void> {
            auto reading = readRouteCatalogue(discovery, stop);
            const RouteCatalogueReading catalogue = co_await std::move(reading);
            if (!model || model->discoveryGeneration_ != generation) {
                co_return;
            }
            model->isDiscoveringRoutes = false;
            if (stop.stop_requested()) {
                model->notifyChanged();
                co_return;
            }
            model->availableRoutes = catalogue.routes;
            model->discoveredFolders = catalogue.folders;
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

QCoro::Task<bool> ProToolsImportSessionViewModel::rescanRoutes(DAWRouteDiscovery& discovery, std::stop_token stop)
{
    if (isDiscoveringRoutes) {
        co_return false;
    }
    cancelRouteDiscovery();
    const std::int64_t generation = ++discoveryGeneration_;
    isDiscoveringRoutes = true;
    notifyChanged();
    QPointer<ProToolsImportSessionViewModel> model(this);
    auto reading = readRouteCatalogue(discovery, stop);
    const RouteCatalogueReading catalogue = co_await std::move(reading);
    if (!model || model->discoveryGeneration_ != generation) {
        co_return false;
    }
    isDiscoveringRoutes = false;
    if (stop.stop_requested()) {
        notifyChanged();
        co_return false;
    }
    if (!catalogue.routes.empty()) {
        availableRoutes = catalogue.routes;
    }
    if (!catalogue.folders.empty()) {
        discoveredFolders = catalogue.folders;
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
    for (auto entry = selectedRoutes.begin(); entry != selectedRoutes.end();) {
        const std::string name = RouteOutput::cleanedName(entry->second.name);
        if (RouteResolution::resolveName(name, index, names).origin
            == RouteResolution::Origin::fellBackToMainOutput) {
            cleared.insert(name);
            entry = selectedRoutes.erase(entry);
        } else {
            ++entry;
        }
    }
}

void ProToolsImportSessionViewModel::judgeResumedChoices()
{
    if (!judgesResumedChoicesOnNextCatalogue) {
        return;
    }
    judgesResumedChoicesOnNextCatalogue = false;
    std::set<std::string> cleared;
    judgeRoutes(offeredRoutes(), folderCatalogue(), cleared);

    std::vector<std::string> offeredNames;
    if (placementMode == ImportMode::trackPreset) {
        offeredNames = trackPresets_;
    } else if (placementMode == ImportMode::matchTemplate) {
        for (const TemplateTrack& track : templateTrackChoices()) {
            offeredNames.push_back(track.name);
        }
    }
    if (!offeredNames.empty()) {
        for (auto entry = templateTrackByTrack.begin(); entry != templateTrackByTrack.end();) {
            const bool offered =
                std::find(offeredNames.begin(), offeredNames.end(), entry->second) != offeredNames.end();
            if (!entry->second.empty() && !offered) {
                cleared.insert(entry->second);
                entry = templateTrackByTrack.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    missingResumedDestinations.assign(cleared.begin(), cleared.end()); // a set: sorted ascending
    if (!cleared.empty()) {
        AppLog::general().notice("resume: ", pub(std::to_string(cleared.size())),
                                 " restored destination(s) not offered by the reopened session, cleared [",
                                 pub(sk::text::joined(missingResumedDestinations, " | ")), "]");
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::resetForNewSession()
{
    cancelRouteDiscovery();
    availableRoutes.clear();
    discoveredFolders.clear();
    isDiscoveringRoutes = false;
    importType = ImportationType::sessionStart;
    placeTracksType = moveIntoMatchingFolders_ ? PlaceTracksType::inRoutingFolder : PlaceTracksType::topOfSession;
    markers.clear();
    selectedMarker.reset();
    didMarkersReadFail = false;
    spotPosition.clear();
    markerStartTimes.clear();
    timelineSelection.reset();
    didTimelineSelectionReadFail = false;
    sessionFileName.clear();
    destinationSession = DestinationType::newSession;
    destinationFolder = resolvedDestinationFolder(defaults_);
    existingSessionURL.reset();
    openSessionPath.reset();
    templateSessionMismatch.reset();
    missingResumedDestinations.clear();
    judgesResumedChoicesOnNextCatalogue = false;
    templateTracks.clear();
    templateTrackByTrack.clear();
    templateCategories.clear();
    placementMode = ImportMode::routing;
    importAudioMode = ImportAudioMode::copyAndConvert;
    editorTempo = ve::Tempo(120, ve::TimeSignature::fourFour);
    plannedSessionRoutes.clear();
    sessionPlacementAnchors.clear();
    selectedPlacementAnchor.reset();
    placementAnchorError.reset();
    isLoadingPlacementAnchors = false;
    placementAnchorSessionKey.reset();
    pendingPlacementAnchorName.reset();
    hasSeededDestination = false;
    selectedRoutes.clear();
    routingSelection.clear();
    routingAnchor.reset();
    prefillReport = {};
    loggedPrefillSummary.reset();
    lastPrefillAuthority.reset();
    source.reset();
    liveSessionName.reset();
    notifyChanged();
}

void ProToolsImportSessionViewModel::applyResumption(const QueueJobResumption& resumption,
                                                     const std::vector<ve::Track>& tracks)
{
    for (const ve::Track& track : tracks) {
        if (const auto route = resumption.routesByTrackName.find(track.name);
            route != resumption.routesByTrackName.end()) {
            selectedRoutes[track.id] = route->second;
        }
        if (const auto name = resumption.templateTracksByTrackName.find(track.name);
            name != resumption.templateTracksByTrackName.end()) {
            templateTrackByTrack[track.id] = name->second;
        }
    }
    if (resumption.sessionFileName) {
        sessionFileName = *resumption.sessionFileName;
    }
    if (resumption.spotPosition) {
        spotPosition = *resumption.spotPosition;
    }
    if (resumption.placeTracksType) {
        placeTracksType = *resumption.placeTracksType;
    }
    if (resumption.importType) {
        importType = *resumption.importType;
    }
    restorePlacementAnchor(resumption.placementAnchorName);
    missingResumedDestinations.clear();
    judgesResumedChoicesOnNextCatalogue = true;
    notifyChanged();
}

} // namespace quenda
