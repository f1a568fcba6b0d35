// The organise run's last look at the session's layout before routing: routed tracks moved into
// the routing folders that carry their routes, then every track brought into the editor's order.

#include <Quenda2/automation/organise/ProToolsOrganize.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/PhaseProgress.h>
#include <Quenda2/automation/reorder/FolderPlacementPlan.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/windows/KeyboardSteps.h>
#include <Quenda2/platform/ImportPhaseLog.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;

// Moves organised tracks into their folders, then reorders the session to match the editor, both
// as writes the session guard checks and confirms. arrangeTracks drives it: it picks the tracks to
// place from the run state, hands them to placeTracksInFolders, then builds the wanted order with
// desiredTrackOrder and passes it to reorderTracks. Names come from state.organizedTracks, which
// holds what the tracks are called after renaming, so the renames have to be over by then.
// Problems come back as lists of warnings, which arrangeTracks adds to the run state.
constexpr const char* foldersUnreadWarning = "Folder placement \u2014 the session's folders couldn't be read";

void append(std::vector<std::string>& warnings, const std::vector<std::string>& more)
{
    warnings.insert(warnings.end(), more.begin(), more.end());
}

// "Drums←3 | Vocals←1".
std::string describePlan(const std::vector<FolderPlacementPlan::Placement>& plan)
{
    std::vector<std::string> groups;
    groups.reserve(plan.size());
    for (const FolderPlacementPlan::Placement& placement : plan) {
        groups.push_back(placement.folder + "\u2190" + std::to_string(placement.tracks.size()));
    }
    return sk::text::joined(groups, " | ");
}

} // namespace

// The by-value parameters live in the coroutine's frame across suspensions; state is a reference,
// so the caller has to keep it alive until this task ends. Placement needs both routing and
// moveTracks, while the ordering depends on neither.
QCoro::Task<void> ProToolsOrganize::arrangeTracks(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                  ImportProgressHandler progress, OrganizeRunState& state,
                                                  std::stop_token stop)
{
    co_await sk::resumeOnMain();
    if (data.routing && data.moveTracks) {
        sk::throwIfCancelled(stop);
        logImportPhaseStarted(ImportPhase::placingInFolders, 0, plan, progress);
        // Tracks matched onto template tracks already sit where the template puts them.
        std::vector<std::pair<Instrument, std::string>> routed;
        for (const auto& organized : state.organizedTracks) {
            if (!state.templateMatchedNames.contains(organized.second)) {
                routed.push_back(organized);
            }
        }
        std::vector<std::string> placed;
        for (const auto& organized : routed) {
            // Collected before routed is moved into the placing task, because confirmWrite names
            // these tracks afterwards.
            placed.push_back(organized.second);
        }
        co_await sessionGuard_.check("placing tracks in folders");
        auto placing = placeTracksInFolders(std::move(routed), data, plan, progress, stop);
        const std::vector<std::string> placementWarnings = co_await std::move(placing);
        co_await sessionGuard_.confirmWrite("The placing of " + JobSessionGuard::quotedNames(placed) + " in folders");
        // If confirmWrite throws, these warnings do not reach the run state.
        append(state.warnings, placementWarnings);
    }

    // The finishing tail's keyboard steps start from a clean record.
    state.keyboardState = KeyboardSteps::KeyboardStepState{};
    // placeTracksInFolders returns normally when a stop cuts its loop short, so this is where that
    // stop ends the run, after the warnings of the finished groups were stored.
    sk::throwIfCancelled(stop);
    logImportPhaseStarted(ImportPhase::orderingTracks, 0, plan, progress);
    co_await sessionGuard_.check("ordering the tracks");
    auto reordering = reorderTracks(desiredTrackOrder(data.tracks, state.organizedTracks));
    const std::vector<std::string> orderWarnings = co_await std::move(reordering);
    co_await sessionGuard_.confirmWrite("The new order of the tracks");
    append(state.warnings, orderWarnings);
}

// Finds each track's folder, lets FolderPlacementPlan::make turn the requests into groups and
// moves one group at a time. A failed read becomes a single warning instead of an exception, so
// arrangeTracks can still go on to the ordering.
QCoro::Task<std::vector<std::string>>
ProToolsOrganize::placeTracksInFolders(std::vector<std::pair<Instrument, std::string>> routed,
                                       MultiTrackImportData data, std::vector<ImportPhase> plan,
                                       ImportProgressHandler progress, std::stop_token stop)
{
    co_await sk::resumeOnMain();
    RoutingSteps::DestinationResolver folderFor;
    std::vector<ptk::Track> sessionTracks;
    std::exception_ptr unread;
    // The plan needs both the resolver and the track list; if either read throws, nothing is
    // moved. folderFor may still be unset then, which is why the return below comes before its
    // first call.
    try {
        auto resolving = routingSteps_.folderResolver(data);
        folderFor = co_await std::move(resolving);
        sessionTracks = co_await ptsl_.trackList();
    } catch (...) {
        unread = std::current_exception();
    }
    if (unread) {
        automationLogger().error("organize: folder placement skipped \u2014 ", pub(sk::describe(unread)));
        co_return std::vector<std::string>{foldersUnreadWarning};
    }

    std::vector<FolderPlacementPlan::Request> requests;
    requests.reserve(routed.size());
    for (const auto& [instrument, name] : routed) {
        requests.push_back(FolderPlacementPlan::Request{name, folderFor(instrument)});
    }
    const std::vector<FolderPlacementPlan::Placement> placements = FolderPlacementPlan::make(requests, sessionTracks);
    if (placements.empty()) {
        automationLogger().notice("organize: every routed track already sits in its folder \u2014 nothing to place");
        co_return std::vector<std::string>{};
    }
    const auto total = static_cast<std::int64_t>(placements.size());
    automationLogger().notice("organize: placing ", pub(total), " group(s) into folders [",
                              pub(describePlan(placements)), "]");

    // Gathered here and handed back whole, so a stop between groups keeps what the finished ones said.
    std::vector<std::string> warnings;
    for (std::int64_t index = 0; index < total; ++index) {
        // Looked at between groups; placeInFolder is not given the stop, so a move that has begun
        // is not cut into.
        if (stop.stop_requested()) {
            break;
        }
        const FolderPlacementPlan::Placement& placement = placements[static_cast<std::size_t>(index)];
        const std::string detail = "Placing tracks in \u201c" + placement.folder + "\u201d ("
                                   + std::to_string(index + 1) + " of " + std::to_string(total) + ")\u2026";
        // index counts the groups already finished, while the text names the one under way: for
        // the first of 3 groups the text says 1 of 3 and the progress value is 0.
        reportPhaseProgress(ImportPhase::placingInFolders, detail, index, total, plan, progress);
        auto moving = placeInFolder(placement.tracks, placement.folder);
        const std::vector<std::string> moveWarnings = co_await std::move(moving);
        append(warnings, moveWarnings);
    }
    co_return warnings;
}

QCoro::Task<std::vector<std::string>> ProToolsOrganize::reorderTracks(std::vector<std::string> desiredOrder)
{
    auto reordering = reorderToEditorOrder(std::move(desiredOrder));
    std::vector<std::string> warnings = co_await std::move(reordering);
    co_return warnings;
}

// Walks the editor's tracks in order and gives each the name it bears in the session. With the
// tracks Kick and Snare, and Kick organised under the name Kick In, the result is Kick In, Snare:
// one entry per editor track.
std::vector<std::string>
ProToolsOrganize::desiredTrackOrder(const std::vector<Instrument>& tracks,
                                    const std::vector<std::pair<Instrument, std::string>>& organized)
{
    std::vector<std::pair<QUuid, std::string>> pairs;
    pairs.reserve(organized.size());
    for (const auto& [instrument, name] : organized) {
        pairs.emplace_back(instrument.id, name);
    }
    const std::map<QUuid, std::string> currentNames = namesByInstrumentID(pairs);

    std::vector<std::string> order;
    order.reserve(tracks.size());
    for (const Instrument& track : tracks) {
        const auto current = currentNames.find(track.id);
        // A track with no organised entry, such as one newly added in the editor, goes in under
        // its editor name.
        order.push_back(current != currentNames.end() ? current->second : track.name);
    }
    return order;
}

std::map<QUuid, std::string>
ProToolsOrganize::namesByInstrumentID(const std::vector<std::pair<QUuid, std::string>>& pairs)
{
    std::map<QUuid, std::string> names;
    for (const auto& [id, name] : pairs) {
        // try_emplace leaves an existing entry alone, so the first name wins when an id occurs
        // twice: (A, Kick) followed by (A, Kick 2) yields Kick.
        names.try_emplace(id, name);
    }
    return names;
}

} // namespace quenda
