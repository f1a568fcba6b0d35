// The job's routes against the open session: the preflight before any track is made, and the
// folders and template tracks files are grouped under.

#include <Quenda2/automation/routing/RoutingSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/model/CategoryEntries.h>
#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/text/Text.h>

#include <exception>
#include <optional>
#include <string>

namespace quenda {

namespace {

using sk::log::pub;

// A resolver with nothing to offer: every file goes without a folder or template track.
RoutingSteps::DestinationResolver noDestination()
{
    // An empty result means "no destination for this track". A callable is returned even when a
    // step is off, so the resolver can be invoked the same way in both cases.
    return [](const Instrument&) -> std::optional<std::string> { return std::nullopt; };
}

// One cleaned route per track that asks for one, in track order, duplicates kept.
std::vector<std::string> requestedRoutes(const MultiTrackImportData& data)
{
    std::vector<std::string> routes;
    for (const Instrument& track : data.tracks) {
        if (!track.outputRoute) {
            continue;
        }
        // The name is cleaned before the test, so a route that cleans to nothing counts as no
        // request, just like a track without a route.
        std::string cleaned = RouteOutput::cleanedName(track.outputRoute->name);
        if (!cleaned.empty()) {
            routes.push_back(std::move(cleaned));
        }
    }
    return routes;
}

// Counts names rather than entries: A, A, B gives 2. The preflight needs this because its list of
// requested routes keeps duplicates.
std::int64_t distinctCount(const std::vector<std::string>& names)
{
    return static_cast<std::int64_t>(std::set<std::string>(names.begin(), names.end()).size());
}

// Gives the logged counts one signed 64-bit type, whatever the width of size_t.
std::int64_t countOf(std::size_t size)
{
    return static_cast<std::int64_t>(size);
}

// Expects a list that is not empty. The number is the list's size as given, so a name listed twice
// would be counted and shown twice.
std::string missingRoutesText(const std::vector<std::string>& missing)
{
    return std::to_string(missing.size())
           + " routing destination(s) don\u2019t exist in this session: " + sk::text::joined(missing, ", ")
           + ". Fix them in the import screen \u2014 it offers this session\u2019s real routes \u2014 then run the "
             "import again.";
}

// The catalogue read alone holds the I/O Setup gate: whoever else drives that window waits for
// it, and the folder inputs, read from the Edit window, need no gate.
QCoro::Task<DiscoveredRoutes> readCatalogueUnderGate(DAWRouteDiscovery& discovery, std::stop_token stop)
{
    auto& gate = ProToolsRouteDiscovery::IOSetupGate::shared();
    // The wait for the gate takes no stop token, so a stop requested meanwhile is only seen by the
    // discovery that follows.
    co_await gate.acquire();
    DiscoveredRoutes catalogue;
    // A failure is parked here instead of leaving the function at once, so the release below runs
    // on both paths. A gate left held would keep every later acquirer waiting.
    std::exception_ptr failure;
    try {
        auto reading = discovery.discoverAllRoutes(stop);
        catalogue = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    gate.release();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return catalogue;
}

} // namespace

// Ends in one of four ways: verified, partially verified with the routes to skip, unverifiable
// with a reason, or a thrown CoreError that stops the job. The job data is taken by value because
// the coroutine still needs it after it has been suspended.
QCoro::Task<RoutePreflight> RoutingSteps::preflightRoutes(MultiTrackImportData data, std::stop_token stop)
{
    co_await sk::resumeOnMain();
    // With routing off, or with no track asking for a route, the preflight passes without taking
    // the gate or reading anything from the session.
    if (!data.routing) {
        co_return RoutePreflight::verified();
    }
    const std::vector<std::string> requested = requestedRoutes(data);
    if (requested.empty()) {
        co_return RoutePreflight::verified();
    }

    auto readingCatalogue = readCatalogueUnderGate(routeDiscovery_, stop);
    const DiscoveredRoutes catalogue = co_await std::move(readingCatalogue);
    auto readingFolders = routeDiscovery_.routingFolderInputs();
    const RoutingFolderInputs folders = co_await std::move(readingFolders);

    // Gathers everything that makes the reading incomplete: catalogue parts not read, reservations
    // about those that were, and folder inputs not read. A single entry is enough to rule out
    // blocking the job below.
    std::vector<std::string> unread = catalogue.missing;
    unread.insert(unread.end(), catalogue.reservations.begin(), catalogue.reservations.end());
    unread.insert(unread.end(), folders.missing.begin(), folders.missing.end());

    // Both verdicts come from the same two readings, but only one is used: the missing routes when
    // nothing was left unread, the unjudged ones otherwise.
    const std::vector<std::string> missing = missingRoutes(requested, catalogue.routes, folders.inputs);
    const std::vector<std::string> unjudged = unjudgedRoutes(requested, catalogue.routes, folders.inputs);

    if (unread.empty()) {
        if (missing.empty()) {
            // The first count includes duplicates: five tracks on one bus are logged as five
            // routes.
            automationLogger().notice("preflight: ", pub(countOf(requested.size())), " route(s) verified against ",
                                      pub(countOf(catalogue.routes.size())), " path(s) + ",
                                      pub(countOf(folders.inputs.size())), " folder(s)");
            co_return RoutePreflight::verified();
        }
        automationLogger().error(
            "preflight: ", pub(countOf(missing.size())), " requested route(s) don't exist in this session [",
            pub(sk::text::joined(missing, " | ")), "] \u2014 blocking the import before any track is created");
        throw CoreError::invalidState(missingRoutesText(missing));
    }

    // Only a catalogue read whole can block a job: here a route that matches nothing is unjudged.
    const std::string reason = sk::text::joined(unread, "; ");
    // Both sides are counted as distinct names so that they can be compared. With A, A, B
    // requested and A, B unjudged the counts are 2 and 2, so nothing is left to route; the raw
    // sizes 3 and 2 would pass for a partial result.
    const std::int64_t requestedCount = distinctCount(requested);
    const std::int64_t unjudgedCount = distinctCount(unjudged);
    // At least one route is requested by this point, so an empty unjudged list gives 0 against 1
    // or more and falls through to the verified case.
    if (unjudgedCount >= requestedCount) {
        co_return RoutePreflight::unverifiable(reason);
    }
    if (unjudged.empty()) {
        automationLogger().notice("preflight: catalogue half-read (", pub(reason), ") but all ", pub(requestedCount),
                                  " requested route(s) resolved \u2014 routing proceeds");
        co_return RoutePreflight::verified();
    }
    // The set drops repeats and puts the names in order for the log. The vector is copied from it
    // before the set is moved into the result.
    std::set<std::string> skipped(unjudged.begin(), unjudged.end());
    const std::vector<std::string> sorted(skipped.begin(), skipped.end());
    automationLogger().error("preflight: catalogue half-read (", pub(reason), ") \u2014 ", pub(unjudgedCount),
                             " route(s) couldn't be judged and are skipped [", pub(sk::text::joined(sorted, " | ")),
                             "]; the rest route normally");
    co_return RoutePreflight::partiallyVerified(std::move(skipped));
}

QCoro::Task<RoutingSteps::DestinationResolver> RoutingSteps::folderResolver(MultiTrackImportData data)
{
    co_await sk::resumeOnMain();
    if (!data.routing) {
        co_return noDestination();
    }
    if (!data.moveTracks) {
        automationLogger().notice(
            "folderResolver: move-into-folder is off \u2014 tracks are routed but not placed in a folder");
        co_return noDestination();
    }

    // A failure to list the tracks leaves this coroutine as an exception, unlike the failure to
    // open the folders below, which is ignored.
    const std::vector<ptk::Track> tracks = co_await ptsl_.trackList();
    std::set<std::string> folderNames;
    for (const ptk::Track& track : tracks) {
        if (track.type == ptk::TrackType::routingFolder) {
            folderNames.insert(track.name);
        }
    }
    // Stops before the folders are opened and the Edit window is read, since without a routing
    // folder there is nothing to match.
    if (folderNames.empty()) {
        automationLogger().notice(
            "folderResolver: session has no routing folders \u2014 imported tracks won't be placed in one");
        co_return noDestination();
    }
    const std::vector<std::string> ptslFolders(folderNames.begin(), folderNames.end());

    // Closed folders show no input in their headers.
    try {
        // Opening is best effort. If it fails, the inputs are read all the same, and a folder that
        // shows none can still be matched by its name.
        auto opening = ptsl_.setTrackOpenState(ptslFolders, true);
        co_await std::move(opening);
    } catch (...) {
    }
    auto readingInputs = routeDiscovery_.routingFolderInputs();
    const RoutingFolderInputs folders = co_await std::move(readingInputs);

    std::vector<std::string> readFolders;
    for (const auto& entry : folders.inputs) {
        readFolders.push_back(entry.first);
    }
    // Compares the two readings in both directions. If PTSL lists Drums and Bass while the window
    // gave Bass and Keys, Drums is unread and Keys is unknown. Both lists only feed the log.
    const auto [unread, unknown] = ProToolsNameMatching::matchFoldersToRoutes(ptslFolders, readFolders);
    if (!unread.empty()) {
        automationLogger().error("folderResolver: ", pub(countOf(unread.size())),
                                 " folder(s) in PTSL with no AX input \u2014 falling back to their names [",
                                 pub(sk::text::joined(unread, " | ")), "]");
    }
    if (!unknown.empty()) {
        automationLogger().error("folderResolver: AX read input(s) for folder(s) PTSL doesn't have \u2014 a misread "
                                 "title or a stale window [",
                                 pub(sk::text::joined(unknown, " | ")), "]");
    }

    // Two folders fed by one bus: the first in plain character order keeps it.
    std::map<std::string, std::string> folderByInputBus;
    // The inputs map folder to bus, while the lookup needs bus to folder. Bass and Drums both fed
    // by Bus 1 arrive in that order; try_emplace stores Bass and leaves the entry alone when Drums
    // follows.
    for (auto& [bus, folder] : invertedEntries(folders.inputs)) {
        folderByInputBus.try_emplace(std::move(bus), std::move(folder));
    }
    automationLogger().notice("folderResolver: ", pub(countOf(folderNames.size())), " routing folder(s) [",
                              pub(sk::text::joined(ptslFolders, " | ")), "]; input buses [",
                              pub(sk::text::joined(arrowedEntries(folderByInputBus), ", ")), "]");

    // The set and the map are captured by value because the resolver is used after this
    // coroutine's locals are gone. It answers from this snapshot, so folders added or renamed
    // later are not seen.
    co_return [folderNames, folderByInputBus](const Instrument& track) {
        return folderForRoute(track, folderNames, folderByInputBus);
    };
}

std::optional<std::string> RoutingSteps::folderForRoute(const Instrument& track,
                                                        const std::set<std::string>& folderNames,
                                                        const std::map<std::string, std::string>& folderByInputBus)
{
    if (!track.outputRoute) {
        return std::nullopt;
    }
    // Cleaned with the same function as in the preflight, so both steps judge a track by the same
    // text.
    const std::string route = RouteOutput::cleanedName(track.outputRoute->name);
    if (route.empty()) {
        return std::nullopt;
    }
    // The folder names and the input buses are both offered to the match, so a route can lead to a
    // folder by either. No match is a normal result: the track is simply left outside any folder.
    std::optional<std::string> folder = matchRouteToFolder(route, folderNames, folderByInputBus);
    if (folder) {
        automationLogger().notice("folderResolver: '", pub(track.name), "' route '", pub(route), "' \u2192 folder '",
                                  pub(*folder), "'");
    } else {
        automationLogger().notice("folderResolver: '", pub(track.name), "' route '", pub(route),
                                  "' \u2192 no matching folder (imports loose)");
    }
    return folder;
}

QCoro::Task<RoutingSteps::DestinationResolver> RoutingSteps::templateTrackResolver(MultiTrackImportData data)
{
    co_await sk::resumeOnMain();
    // Only names that are not empty are collected. A job whose tracks have nothing but empty
    // choices, and which has no category templates, therefore ends at the check below without
    // asking for the track list.
    std::set<std::string> chosen;
    for (const Instrument& track : data.tracks) {
        if (track.templateTrack && !track.templateTrack->empty()) {
            chosen.insert(*track.templateTrack);
        }
    }
    if (data.importMode == ImportMode::routing || (data.templateTrackByCategory.empty() && chosen.empty())) {
        co_return noDestination();
    }

    // An unreadable track list finds no template tracks; the job goes on without them.
    std::vector<ptk::Track> tracks;
    try {
        tracks = co_await ptsl_.trackList();
    } catch (...) {
        tracks.clear();
    }
    std::vector<std::string> sessionNames;
    sessionNames.reserve(tracks.size());
    for (const ptk::Track& track : tracks) {
        sessionNames.push_back(track.name);
    }

    // Every name the resolver could look up is gathered here, from the tracks and from the
    // categories, so that all are matched in one go and the resolver itself only does map lookups.
    std::vector<std::string> requested(chosen.begin(), chosen.end());
    for (const auto& entry : data.templateTrackByCategory) {
        if (!entry.second.empty()) {
            requested.push_back(entry.second);
        }
    }
    // Keyed by the name as requested, with the session's own name as the value. The resolver must
    // look up the unchanged request and hand back the value.
    std::map<std::string, std::string> sessionTrackByRequest =
        TrackNaming::sessionNamesByRequest(requested, sessionNames);

    // Of category keys that normalise alike, the first in plain character order stands.
    std::map<std::string, std::string> templateByCategory;
    // The keys are normalised because the resolver normalises the track's type before its lookup;
    // a key left as typed could be missed.
    for (auto& [category, name] : normalizedCategoryEntries(data.templateTrackByCategory)) {
        templateByCategory.try_emplace(std::move(category), std::move(name));
    }

    co_return
        [sessionTrackByRequest = std::move(sessionTrackByRequest),
         templateByCategory = std::move(templateByCategory)](const Instrument& track) -> std::optional<std::string> {
            std::string wanted;
            // A track's own choice wins even when it is empty. An empty one leaves the wanted name
            // empty and gives no template track, although the track's category may have one.
            if (track.templateTrack) {
                wanted = *track.templateTrack;
            } else {
                const auto category = templateByCategory.find(normalizedVocabularyWord(track.type));
                if (category == templateByCategory.end()) {
                    return std::nullopt;
                }
                wanted = category->second;
            }
            const auto sessionTrack = sessionTrackByRequest.find(wanted);
            // Covers both an empty choice and a template track the session doesn't have; the file
            // then goes without one.
            if (wanted.empty() || sessionTrack == sessionTrackByRequest.end()) {
                return std::nullopt;
            }
            return sessionTrack->second;
        };
}

// Returns a vector because values may repeat, and a map would drop the repeats. Pairs follow the
// order of the original keys: Bass and Drums on Bus 1 become (Bus 1, Bass), (Bus 1, Drums). The
// folder resolver relies on that order to choose between folders sharing a bus.
std::vector<std::pair<std::string, std::string>>
RoutingSteps::invertedEntries(const std::map<std::string, std::string>& entries)
{
    std::vector<std::pair<std::string, std::string>> inverted;
    inverted.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        inverted.emplace_back(value, key);
    }
    return inverted;
}

// Text for the log only, one piece per entry in key order, such as "Bus 1→Bass".
std::vector<std::string> RoutingSteps::arrowedEntries(const std::map<std::string, std::string>& entries)
{
    std::vector<std::string> arrowed;
    arrowed.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        arrowed.push_back(key + "\u2192" + value);
    }
    return arrowed;
}

} // namespace quenda
