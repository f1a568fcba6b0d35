// The refreshes of the export model: the tracks and markers re-read over PTSL, and the routing
// (the route catalogue from I/O Setup, the routing folders' inputs and every track's input and
// output from the Edit window). Pro Tools hides the members of a closed folder, so the routing
// read opens the closed folders and closes them again. A read that finds nothing never wipes
// what an earlier read found.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/platform/AppLog.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/time/Clock.h>

#include <QPointer>

#include <chrono>
#include <exception>

namespace quenda {

namespace {

using sk::log::pub;

// Shown when the re-read could not read the memory locations: the markers on screen are the
// earlier ones, not the session's word that it has none.
constexpr std::string_view refreshMarkersNotice =
    "Quenda couldn\u2019t read the markers from Pro Tools, so the markers shown are the ones read before. Refresh to "
    "try again.";

double refreshSecondsBetween(sk::MonotonicInstant from, sk::MonotonicInstant to)
{
    return std::chrono::duration<double>(to - from).count();
}

bool isClosedFolderForRefresh(const ptk::Track& track)
{
    return (track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder) && !track.isOpen;
}

} // namespace

QCoro::Task<void> ProToolsExportSessionViewModel::rereadTracks()
{
    if (!deps_ || phase_.kind != Phase::Kind::ready || isRefreshingTracks_ || !loadedSession_ || !openSession_
        || !isSameSession(*loadedSession_, *openSession_) || !deps_->ptsl) {
        co_return;
    }
    const Dependencies deps = *deps_;
    const QPointer<ProToolsExportSessionViewModel> self(this);
    const sk::log::Logger& log = AppLog::general();
    isRefreshingTracks_ = true;
    const std::int64_t generation = loadGeneration_;

    std::exception_ptr registrationFailure;
    try {
        co_await deps.ptsl->connect("Velto!", "Quenda");
    } catch (...) {
        registrationFailure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (registrationFailure) {
        log.error("export refresh: tracks not re-read \u2014 ", pub(sk::describe(registrationFailure)));
        isRefreshingTracks_ = false;
        co_return;
    }

    std::vector<ptk::Track> tracks;
    try {
        tracks = co_await deps.ptsl->trackList();
    } catch (...) {
        tracks.clear();
    }
    if (!self) {
        co_return;
    }
    tracks = withNamingCategories(std::move(tracks), deps.naming);

    std::vector<ptk::PTSLMemoryLocation> locations;
    std::exception_ptr locationsFailure;
    try {
        locations = co_await deps.ptsl->memoryLocations();
    } catch (...) {
        locationsFailure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    try {
        co_await deps.ptsl->detectHostVersion();
    } catch (...) {
        // Only probed here; the calls that depend on the version probe it again.
    }
    if (!self) {
        co_return;
    }

    if (loadGeneration_ == generation) {
        if (!tracks.empty()) {
            setSessionTracks(exportableTracks(tracks));
            // Unread memory locations are not an empty list: the markers stay as they were.
            if (!locationsFailure) {
                setMarkers(markerOptions(locations));
                setMarkerStartTimes(startTimesByMarker(locations));
            }
            std::set<std::string> names;
            for (const ptk::Track& track : sessionTracks_) {
                names.insert(track.name);
            }
            setSessionPrints(pruneMissingTracks(sessionPrints_, names));
            setCategoryPrints(pruneMissingTracks(categoryPrints_, names));
            setFavoriteSessionTracks({});
            rebuildPrintList();
            log.notice("export refresh: ", pub(static_cast<std::int64_t>(tracks.size())),
                       " track(s) re-read from Pro Tools");
        }
        if (locationsFailure) {
            log.error("export refresh: markers not re-read, the earlier ones kept \u2014 ",
                      pub(sk::describe(locationsFailure)));
            setProToolsReadNotice(std::string(refreshMarkersNotice));
        } else if (!tracks.empty()) {
            setProToolsReadNotice(std::nullopt);
        }
    }
    isRefreshingTracks_ = false;
}

QCoro::Task<void> ProToolsExportSessionViewModel::rereadRouting()
{
    if (!deps_ || routesLoading_) {
        co_return;
    }
    const Dependencies deps = *deps_;
    const QPointer<ProToolsExportSessionViewModel> self(this);
    const sk::Clock& clock = deps.clock ? *deps.clock : sk::systemClock();
    const sk::log::Logger& log = AppLog::general();

    setRoutesLoading(true);
    const std::size_t knownRoutes = routes_.size();
    const sk::MonotonicInstant t0 = clock.monotonicNow();

    // The folders' open state as Pro Tools shows it now, not as the last load saw it: a folder
    // the user opened since must not be closed by the read.
    std::vector<std::string> closed;
    if (deps.ptsl) {
        closed = co_await closedFolderNamesNow(*deps.ptsl);
        if (!self) {
            co_return;
        }
    }
    co_await setFoldersOpen(closed, true);
    if (!self) {
        co_return;
    }

    // Discovery reports its problems as notes; should it throw all the same, the read counts as
    // empty and the flag is still cleared below.
    RoutingCatalogue catalogue;
    if (deps.routeDiscovery) {
        try {
            catalogue = co_await readRoutingCatalogue(*deps.routeDiscovery);
        } catch (...) {
            catalogue = RoutingCatalogue{};
            catalogue.routes.missing.push_back(sk::describe(std::current_exception()));
        }
        if (!self) {
            co_return;
        }
    }
    const sk::MonotonicInstant t1 = clock.monotonicNow();
    const std::map<std::string, std::string>& inputs = catalogue.folderInputs.inputs;
    if (!inputs.empty()) {
        setFolderInputs(inputs);
    }

    TrackIOReading strips;
    if (deps.routeDiscovery) {
        try {
            strips = co_await deps.routeDiscovery->trackIO();
        } catch (...) {
            strips = TrackIOReading{};
        }
        if (!self) {
            co_return;
        }
    }
    std::map<std::string, std::string> outputs = trackOutputsOf(strips.tracks);
    const bool outputsRead = !outputs.empty();
    if (outputsRead) {
        setTrackOutputs(std::move(outputs));
    }
    if (!strips.tracks.empty()) {
        setTrackIO(strips.tracks);
    }

    co_await setFoldersOpen(closed, false);
    if (!self) {
        co_return;
    }
    log.notice("Export routing read: catalogue + folder inputs ",
               pub(elapsedSecondsText(refreshSecondsBetween(t0, t1))), ", track outputs ",
               pub(elapsedSecondsText(refreshSecondsBetween(t1, clock.monotonicNow()))), ", ",
               pub(static_cast<std::int64_t>(closed.size())), " closed folder(s) opened and closed again");

    if (!inputs.empty() || outputsRead) {
        rebuildPrintList();
    }

    std::vector<RouteOutput>& found = catalogue.routes.routes;
    const std::size_t foundCount = found.size();
    if (!found.empty() || knownRoutes == 0) {
        // An empty read is no catalogue: every check that needs the routes would pass. What the
        // read could not get is kept for the user, with the warning that nothing was checked.
        std::optional<std::string> notice;
        if (found.empty() && deps.routeDiscovery) {
            std::string text = "Quenda couldn\u2019t read this session\u2019s routing from Pro Tools\u2019 I/O Setup";
            if (!catalogue.routes.missing.empty()) {
                text += " (" + sk::text::joined(catalogue.routes.missing, "; ") + ")";
            }
            notice = text + ", so mix sources and routing sources aren\u2019t checked before printing.";
        }
        setRoutingReadNotice(std::move(notice));
        setRoutes(std::move(found));
        routingReadFor_ = loadedSession_;
    }
    reresolveMixSourceDefault();
    if (knownRoutes > 0) {
        log.notice("export I/O refresh: ", pub(static_cast<std::int64_t>(foundCount)), " path(s) read, ",
                   pub(std::string(foundCount > 0 ? "adopted" : "empty \u2014 previous catalogue kept")));
    }
    setRoutesLoading(false);
}

QCoro::Task<void> ProToolsExportSessionViewModel::ensureRoutesRead()
{
    // Routing read from another session would judge this one against the other's I/O Setup: a
    // bus this session lacks would raise no warning.
    const bool otherSession = routingReadFor_.has_value() != loadedSession_.has_value()
                              || (routingReadFor_ && !isSameSession(*routingReadFor_, *loadedSession_));
    if (!routes_.empty() && otherSession) {
        setRoutes({});
        setFolderInputs({});
        setTrackOutputs({});
        setTrackIO({});
    }
    if (routes_.empty()) {
        co_await rereadRouting();
    }
}

QCoro::Task<void> ProToolsExportSessionViewModel::setFoldersOpen(std::vector<std::string> trackNames, bool open)
{
    if (!deps_ || !deps_->ptsl || trackNames.empty()) {
        co_return;
    }
    ptk::PTSLClient& ptsl = *deps_->ptsl;
    std::exception_ptr registrationFailure;
    try {
        co_await ptsl.connect("Velto!", "Quenda");
    } catch (...) {
        registrationFailure = std::current_exception();
    }
    if (registrationFailure) {
        AppLog::general().error("Export: couldn't ", pub(std::string(open ? "open" : "close")), " ",
                                pub(static_cast<std::int64_t>(trackNames.size())), " folder(s) \u2014 ",
                                pub(sk::describe(registrationFailure)));
        co_return;
    }
    try {
        co_await ptsl.setTrackOpenState(std::move(trackNames), open);
    } catch (...) {
        // A folder left as it was only hides its members from the routing read.
    }
    try {
        co_await ptsl.detectHostVersion();
    } catch (...) {
        // Only probed here; the calls that depend on the version probe it again.
    }
}

QCoro::Task<ProToolsExportSessionViewModel::RoutingCatalogue>
ProToolsExportSessionViewModel::readRoutingCatalogue(DAWRouteDiscovery& discovery)
{
    // Only the catalogue needs I/O Setup; the folder inputs come from the Edit window and are read
    // after the gate is free for whoever waits for it.
    auto& gate = ProToolsRouteDiscovery::IOSetupGate::shared();
    co_await gate.acquire();
    RoutingCatalogue catalogue;
    std::exception_ptr failure;
    try {
        auto reading = discovery.discoverAllRoutes();
        catalogue.routes = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    gate.release();
    if (failure) {
        std::rethrow_exception(failure);
    }
    auto inputs = discovery.routingFolderInputs();
    catalogue.folderInputs = co_await std::move(inputs);
    co_return catalogue;
}

std::map<std::string, std::string>
ProToolsExportSessionViewModel::trackOutputsOf(const std::map<std::string, TrackIO>& trackIO)
{
    std::map<std::string, std::string> outputs;
    for (const auto& [name, io] : trackIO) {
        if (io.output) {
            outputs.emplace(name, *io.output);
        }
    }
    return outputs;
}

QCoro::Task<std::vector<std::string>> ProToolsExportSessionViewModel::closedFolderNamesNow(ptk::PTSLClient& ptsl)
{
    std::vector<ptk::Track> tracks;
    std::exception_ptr failure;
    try {
        co_await ptsl.connect("Velto!", "Quenda");
        tracks = co_await ptsl.trackList();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Without the folders' present state no folder is touched: closing one the user opened
        // would be worse than missing the members of a closed one.
        AppLog::general().error("Export routing read: folder states not read, no folder opened \u2014 ",
                                pub(sk::describe(failure)));
        co_return std::vector<std::string>{};
    }
    std::vector<std::string> closed;
    for (const ptk::Track& track : exportableTracks(tracks)) {
        if (isClosedFolderForRefresh(track)) {
            closed.push_back(track.name);
        }
    }
    co_return closed;
}

} // namespace quenda
