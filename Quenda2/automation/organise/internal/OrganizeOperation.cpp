// The organise job's driver and its first steps: the registration around the run, the fixed order
// of the steps, one read of the session's tracks, the tracks removed in the editor and the mono
// pairs folded into stereo tracks. Nothing a single track's failure causes ends the run.

#include <Quenda2/automation/organise/ProToolsOrganize.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobRunExit.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/platform/ImportPhaseLog.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;

// Runs an organise job from registration to the finishing tail. organize hands the work to
// jobrun::registeredRun, which is given organizeBody to call; that arms the session guard, awaits
// organizeRun and sorts out whatever failure comes back. The steps share one OrganizeRunState by
// reference. The session's tracks are read into it once, and the deletion and the stereo combining
// then record what they changed beside that list, so namesAfterRemovals can work out the current
// names without asking the session again. Both steps check the session before they write and
// confirm it afterwards.
constexpr const char* companyName = "Velto!";
constexpr const char* applicationName = "Quenda";

std::int64_t count(std::size_t n)
{
    return static_cast<std::int64_t>(n);
}

std::vector<std::string> sessionTrackNames(const std::vector<ptk::Track>& tracks)
{
    std::vector<std::string> names;
    names.reserve(tracks.size());
    for (const ptk::Track& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

void appendNames(std::vector<std::string>& list, const std::vector<std::string>& more)
{
    list.insert(list.end(), more.begin(), more.end());
}

} // namespace

QCoro::Task<AutomationOutcome> ProToolsOrganize::organize(MultiTrackImportData data, ImportProgressHandler progress,
                                                          std::stop_token stop)
{
    co_await sk::resumeOnMain();
    // Worked out while data is still whole; the lambda below takes both data and plan by move.
    std::vector<ImportPhase> plan = plannedPhases(data, true);
    logImportPhaseStarted(ImportPhase::connecting, 0, plan, progress);

    jobrun::JobNames names{companyName, applicationName, "organize failed: "};
    auto running = jobrun::registeredRun(
        ptsl_, windowOps_, workspace_, std::move(names),
        [this, data = std::move(data), plan = std::move(plan), progress = std::move(progress), stop]() mutable {
            // The captures are moved out, which is why the lambda is mutable. A second call would
            // start from moved-from data.
            return organizeBody(std::move(data), std::move(plan), std::move(progress), stop);
        },
        stop);
    co_return co_await std::move(running);
}

// Turns whatever ends the run early into one of three results: a cancellation, an interruption
// that carries the partial outcome, or the failure exactly as it was thrown.
QCoro::Task<AutomationOutcome> ProToolsOrganize::organizeBody(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                              ImportProgressHandler progress, std::stop_token stop)
{
    co_await sk::resumeOnMain();
    // Counted now because data is moved into organizeRun, and the partial outcome still needs the
    // number.
    const std::int64_t requested = count(data.tracks.size());
    // Lives in this frame, not in organizeRun's, so that what the steps recorded is still there
    // once organizeRun has failed.
    OrganizeRunState state;
    JobSessionGuardScope holding(sessionGuard_);
    std::exception_ptr failure;
    try {
        // Arming sits inside the try so that a failure here is sorted out in the same way as one
        // from the steps.
        co_await sessionGuard_.arm("organize", stop);
        auto running = organizeRun(std::move(data), std::move(plan), std::move(progress), state, stop);
        co_return co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    // A call cut short by the job's stop fails as a lost connection: the stop is what happened.
    if (stop.stop_requested() && JobSessionGuard::isConnectionLoss(failure)) {
        failure = std::make_exception_ptr(sk::CancellationError());
    }
    if (std::optional<JobInterrupted> interrupted = sessionGuard_.interruptionOfJob(failure)) {
        AutomationOutcome partial =
            ImportSteps::doneSoFar(requested, count(state.organizedTracks.size() + state.createdTracks.size()), state);
        partial.deletionFailures = state.deletionFailures;
        throw interrupted->withPartial(std::move(partial));
    }
    std::rethrow_exception(failure);
}

QCoro::Task<AutomationOutcome> ProToolsOrganize::organizeRun(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                             ImportProgressHandler progress, OrganizeRunState& state,
                                                             std::stop_token stop)
{
    sk::throwIfCancelled(stop);

    // A job that just deletes tracks skips this. It comes before the track list is read, so the
    // list shows the session as this step leaves it.
    if (!data.tracks.empty()) {
        logImportPhaseStarted(ImportPhase::importingTemplateData, 0, plan, progress);
        auto templateData = importSteps_.importTemplateData(data, plan, progress);
        const std::vector<std::string> templateWarnings = co_await std::move(templateData);
        appendNames(state.warnings, templateWarnings);
    }

    sk::throwIfCancelled(stop);
    // Comes before the first deletion or rename. The verdict stays in the run state until the
    // finishing tail receives it.
    auto preflight = routingSteps_.preflightRoutes(data, stop);
    state.routeVerdict = co_await std::move(preflight);
    if (const std::optional<std::string> message = RoutingSteps::unverifiedRoutesMessage(state.routeVerdict)) {
        state.warnings.push_back(*message);
    }
    // Logs without ending the run: tracks are still deleted, renamed and ordered, and the verdict
    // travels on to the tail.
    if (state.routeVerdict.kind == RoutePreflight::Kind::unverifiable) {
        automationLogger().error("preflight: routes unverifiable (", pub(state.routeVerdict.reason),
                                 ") \u2014 organize's routing pass is skipped for this job");
    }

    sk::throwIfCancelled(stop);
    auto reading = ptsl_.trackList();
    // The steps below do not refresh this list. It keeps showing deleted tracks and both halves of
    // folded pairs, so it has to be read together with removedNames and foldedPairs.
    state.sessionTracks = co_await std::move(reading);
    // What is deleted, renamed and reported as not found follows from this list: it must be the
    // job's session's.
    co_await sessionGuard_.confirmRead("the read of the session's tracks");
    automationLogger().notice("organize: ", pub(count(state.sessionTracks.size())), " session tracks [",
                              pub(sk::text::joined(sessionTrackNames(state.sessionTracks), " | ")), "]");

    if (!data.tracksToDelete.empty()) {
        auto deleting = deleteRemovedTracks(data, plan, progress, state);
        co_await std::move(deleting);
    }

    // A job with deletions and no tracks ends here, without the finishing tail. The session is
    // checked once more before the plan is logged as finished, and the outcome carries just the
    // warnings and the deletion failures.
    if (data.tracks.empty()) {
        co_await sessionGuard_.check("the end of the run");
        logImportPlanFinished(plan, progress);
        AutomationOutcome outcome;
        outcome.warnings = std::move(state.warnings);
        outcome.deletionFailures = std::move(state.deletionFailures);
        co_return outcome;
    }

    // Must precede organizeTracks, which matches editor tracks against names that already count a
    // folded pair as one track.
    if (!data.stereoPairs.empty()) {
        auto combining = combineStereoPairs(data, plan, progress, state, stop);
        co_await std::move(combining);
    }

    // This step and the next ones get copies of data, plan and progress, because the tail at the
    // end takes the originals by move.
    auto organizing = organizeTracks(data, plan, progress, state, stop);
    co_await std::move(organizing);

    auto adding = importAddedTracks(data, plan, progress, state, stop);
    std::set<std::string> templateMatched = co_await std::move(adding);

    // importAddedTracks clears templateMatchedNames and returns the matches;
    // recallOrganizedPresets then puts them into the run state, where arrangeTracks looks them up.
    // Swapping these steps would lose them.
    auto recalling = recallOrganizedPresets(std::move(templateMatched), data, plan, progress, state, stop);
    co_await std::move(recalling);

    // Also resets the keyboard state that the tail receives below, so it has to run before the
    // inputs are filled.
    auto arranging = arrangeTracks(data, plan, progress, state, stop);
    co_await std::move(arranging);

    ImportSteps::TailInputs inputs;
    inputs.routeRequests = std::move(state.routeRequests);
    inputs.excludedNames = state.templateMatchedNames;
    // The excluded names are the union of the template-matched and the preset-recalled tracks; a
    // name in both sets counts once.
    inputs.excludedNames.insert(state.presetRecalledNames.begin(), state.presetRecalledNames.end());
    inputs.routeVerdict = std::move(state.routeVerdict);
    inputs.panRequests = std::move(state.panRequests);
    inputs.heightNames = std::move(state.sessionTrackNames);
    // organizedTracks is read here, not moved, so organizeBody can still count it if the tail
    // fails. With 10 organised and 2 imported tracks, 12 names are listed.
    for (const auto& organized : state.organizedTracks) {
        inputs.normalizeTargets.push_back(organized.second);
    }
    appendNames(inputs.normalizeTargets, state.importedAddedTracks);
    inputs.stripSilenceItems = std::move(state.stripSilenceTracks);
    // Has to be read before data is moved into the tail call.
    inputs.requested = count(data.tracks.size());
    // Copies, not moves: should the tail be cut off, the run state still says what was done.
    inputs.skipped = state.skipped;
    inputs.warnings = state.warnings;
    inputs.deletionFailures = state.deletionFailures;
    inputs.keyboardState = std::move(state.keyboardState);
    auto tail =
        importSteps_.runFinishingTail(std::move(inputs), std::move(data), std::move(plan), std::move(progress), stop);
    co_return co_await std::move(tail);
}

// Sorts the requested names into removedNames and deletionFailures. A failed deletion does not end
// the run by itself; an interruption of the job does.
QCoro::Task<void> ProToolsOrganize::deleteRemovedTracks(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                        ImportProgressHandler progress, OrganizeRunState& state)
{
    co_await sk::resumeOnMain();
    logImportPhaseStarted(ImportPhase::deletingRemovedTracks, count(data.tracksToDelete.size()), plan, progress);
    // Names that match nothing in the session go straight to the deletion failures; if none are
    // left, the session is not touched.
    TrackNaming::TracksToDelete resolved = TrackNaming::resolveTracksToDelete(data.tracksToDelete, state.sessionTracks);
    appendNames(state.deletionFailures, resolved.notFound);
    if (resolved.names.empty()) {
        co_return;
    }

    co_await sessionGuard_.check("deleting the removed tracks");
    // The exception is kept for later because co_await is not allowed inside a catch handler, and
    // the session has to be confirmed before the failure is judged.
    std::exception_ptr failure;
    try {
        auto deleting = deleteTracks(resolved.names);
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    const std::string deletionWrite = "The deletion of " + JobSessionGuard::quotedNames(resolved.names);
    // Cut off between the steps of the deletion: what it says it left on the clipboard stays said.
    if (std::optional<JobInterrupted> interrupted = sessionGuard_.interruptionOfJob(failure)) {
        throw interrupted->afterWrite(deletionWrite);
    }
    // Confirmed even when the deletion failed, since part of it may have been written.
    co_await sessionGuard_.confirmWrite(deletionWrite);

    std::vector<std::string> deleted;
    if (!failure) {
        deleted = resolved.names;
    } else {
        automationLogger().error("organize: deleteTracks failed: ", pub(sk::describe(failure)));
        // Older hosts delete one track at a time, so a failure may come after some are gone: the
        // session says which. Tracks taken for present when they are gone would be renamed,
        // coloured and reordered in vain, and reported as not deleted.
        std::optional<std::vector<ptk::Track>> remaining;
        try {
            auto rereading = ptsl_.trackList();
            remaining = co_await std::move(rereading);
        } catch (...) {
            automationLogger().error("organize: track list unreadable after the failed deletion: ",
                                     pub(sk::describe(std::current_exception())));
        }
        // Comes before the list is used: tracks missing from another session's list would
        // otherwise pass for deleted.
        co_await sessionGuard_.confirmRead("the read of what the deletion left");
        // Without a list, all the names count as not deleted. removedNames stays as it was, so the
        // later steps go on treating these tracks as present.
        if (!remaining) {
            appendNames(state.deletionFailures, resolved.names);
            co_return;
        }
        const std::vector<std::string> listed = sessionTrackNames(*remaining);
        for (const std::string& name : resolved.names) {
            // Asked to delete A, B and C, with the new list still showing B and C: A counts as
            // deleted, while B and C become deletion failures.
            if (std::find(listed.begin(), listed.end(), name) == listed.end()) {
                deleted.push_back(name);
            } else {
                state.deletionFailures.push_back(name);
            }
        }
    }
    if (deleted.empty()) {
        co_return;
    }
    // combineStereoPairs and namesAfterRemovals leave these names out when they go through the
    // track list read at the start.
    state.removedNames.insert(deleted.begin(), deleted.end());
    automationLogger().notice("organize: deleted ", pub(count(deleted.size())), " removed track(s) [",
                              pub(sk::text::joined(deleted, " | ")), "]");
}

// Passes the pairs and the tracks that survived the deletion to combinePairs, then records which
// pairs were merged. Notes in its result become warnings, but an exception from it ends the run.
QCoro::Task<void> ProToolsOrganize::combineStereoPairs(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                       ImportProgressHandler progress, OrganizeRunState& state,
                                                       std::stop_token stop)
{
    co_await sk::resumeOnMain();
    logImportPhaseStarted(ImportPhase::combiningStereoPairs, count(data.stereoPairs.size()), plan, progress);
    sk::throwIfCancelled(stop);

    std::vector<ptk::Track> remaining;
    for (const ptk::Track& track : state.sessionTracks) {
        if (!state.removedNames.contains(track.name)) {
            remaining.push_back(track);
        }
    }
    std::vector<std::string> pairNames;
    for (const StereoTrackPair& pair : data.stereoPairs) {
        pairNames.push_back(pair.base);
    }
    co_await sessionGuard_.check("combining stereo pairs");
    std::optional<ProToolsStereoCombine::CombineResult> combined;
    std::exception_ptr failure;
    try {
        auto combining = combinePairs(data.stereoPairs, std::move(remaining), stop);
        combined = co_await std::move(combining);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before the rethrow on purpose: if the session was switched or lost, the guard's
    // exception takes the place of the bare failure.
    co_await sessionGuard_.confirmWrite("The stereo tracks " + JobSessionGuard::quotedNames(pairNames));
    if (failure) {
        std::rethrow_exception(failure);
    }
    // combined is set here, because an exception during the combining has already left through the
    // rethrow above.
    ProToolsStereoCombine::CombineResult result = std::move(*combined);
    appendNames(state.warnings, result.notes);
    // Holds just the merged pairs, which may be fewer than requested. A pair that was not merged
    // keeps its two separate names in namesAfterRemovals.
    state.foldedPairs = std::move(result.merged);

    std::vector<std::string> bases;
    for (const StereoTrackPair& pair : state.foldedPairs) {
        bases.push_back(pair.base);
    }
    automationLogger().notice("organize: folded ", pub(count(state.foldedPairs.size())), "/",
                              pub(count(data.stereoPairs.size())), " stereo pair(s) [",
                              pub(sk::text::joined(bases, " | ")), "]");
}

// Gives the names the session should now show, in the order of the original list and without a new
// read. With Kick, OH.L, OH.R and Old in the session, Old removed and OH.L and OH.R folded into
// OH, the result is Kick, OH.
std::vector<std::string> ProToolsOrganize::namesAfterRemovals(const std::vector<ptk::Track>& sessionTracks,
                                                              const std::set<std::string>& removedNames,
                                                              const std::vector<StereoTrackPair>& foldedPairs)
{
    std::vector<std::string> names;
    for (const ptk::Track& track : sessionTracks) {
        if (removedNames.contains(track.name)) {
            continue;
        }
        const auto isRight = [&track](const StereoTrackPair& pair) {
            return sk::text::equalCanonical(pair.right, track.name);
        };
        // The right half is dropped and the left half carries the base name, so a folded pair
        // takes one place in the list, that of its left track.
        if (std::any_of(foldedPairs.begin(), foldedPairs.end(), isRight)) {
            continue;
        }
        const auto isLeft = [&track](const StereoTrackPair& pair) {
            return sk::text::equalCanonical(pair.left, track.name);
        };
        const auto folded = std::find_if(foldedPairs.begin(), foldedPairs.end(), isLeft);
        names.push_back(folded == foldedPairs.end() ? track.name : folded->base);
    }
    return names;
}

} // namespace quenda
