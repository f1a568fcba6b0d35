#include <Quenda2/session/SessionManager.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/platform/ImportPhaseLog.h>
#include <Quenda2/session/QueueErrorMessage.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <cstdint>

namespace quenda {

using sk::log::pub;

namespace {

constexpr const char* aafMessage =
    "This session\u2019s audio comes from an AAF import, which Quenda can\u2019t read through Pro Tools yet. "
    "Consolidate the clips into the session\u2019s Audio Files, then organize it again.";

bool isSessionContentError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ptk::SessionContentError&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string unverifiedDeletionWarning(std::size_t count)
{
    return "Quenda didn\u2019t delete the " + std::to_string(count)
           + " track(s) marked for removal: it couldn\u2019t tell which session they were read from. Save the "
             "session, review its tracks again and organize again.";
}

} // namespace

void SessionManager::reportLoadFailure(std::exception_ptr error, std::optional<std::filesystem::path> sessionURL)
{
    if (!error) {
        return;
    }
    if (sk::isCancellation(error)) {
        ptslCategoryLogger().debug("reportLoadFailure: ignoring a cancelled (superseded) load");
        return;
    }
    SessionLoadFailure failure;
    if (isSessionContentError(error)) {
        failure.kind = SessionLoadFailure::Kind::aafUnsupported;
        failure.message = aafMessage;
    } else {
        failure.kind = SessionLoadFailure::Kind::generic;
        failure.message = queueErrorMessage(error);
    }
    failure.sessionURL = sessionURL ? std::move(sessionURL) : lastAttemptedSessionURL_;
    setLoadPhase(LoadPhase::failed(std::move(failure)));
}

QCoro::Task<AutomationOutcome> SessionManager::runOrganize(MultiTrackImportData data, ImportProgressHandler progress,
                                                           std::optional<std::filesystem::path> sessionPath,
                                                           std::stop_token stop)
{
    const std::vector<ImportPhase> plan = plannedPhases(data, true);
    logImportPhaseStarted(ImportPhase::preparingSession, 0, plan, progress);

    ptk::SessionInfo open = co_await requireOpenSession(stop);
    // The name and the file are separate reads: a switch between them pairs one session's name
    // with another's file, and the file is the one that tells which session is open.
    if (open.path) {
        open.name = open.path->stem().string();
    }

    // Tracks are deleted by name, so only in the session they were reviewed in: the recorded
    // baseline when the dashboard read one, else the job's own session file.
    std::vector<std::string> withheld;
    if (!data.tracksToDelete.empty()) {
        std::optional<std::filesystem::path> baseline = loadedTracksSessionPath_;
        if (!baseline && sessionPath) {
            baseline = standardisedSessionURL(*sessionPath);
        }
        if (!baseline) {
            // Nothing tells which session the names came from: deleting them in whatever is
            // open could remove another session's tracks, so this pass deletes none.
            const auto count = static_cast<std::int64_t>(data.tracksToDelete.size());
            ptslCategoryLogger().error("runOrganize: not deleting ", pub(count),
                                       " track(s) \u2014 no recorded session identity and no session file for the "
                                       "job to check the open session against");
            withheld = std::move(data.tracksToDelete);
            data.tracksToDelete.clear();
        } else {
            const bool same = open.path && standardisedSessionURL(*open.path) == *baseline;
            if (!same) {
                ptslCategoryLogger().error("runOrganize: refusing to delete \u2014 baseline is '",
                                           pub(baseline->filename().string()), "' but '", pub(open.name), "' is open");
                throw CoreError::invalidState(
                    "The session open in Pro Tools (\u201C" + open.name
                    + "\u201D) isn\u2019t the one these changes were read from, so Quenda won\u2019t delete tracks in "
                      "it. Reopen \u201C"
                    + baseline->stem().string() + "\u201D and organize again.");
            }
        }
    }

    // The pass holds to the job's own file, else to the session just read: a switch from here on
    // ends it before its first write.
    std::optional<std::filesystem::path> jobSession = open.path;
    if (sessionPath) {
        jobSession = standardisedSessionURL(*sessionPath);
    }
    services_.automation.expectJobSession(std::move(jobSession));
    AutomationOutcome outcome = co_await services_.automation.organize(std::move(data), std::move(progress), stop);
    if (!withheld.empty()) {
        outcome.warnings.push_back(unverifiedDeletionWarning(withheld.size()));
        outcome.deletionFailures.insert(outcome.deletionFailures.end(), withheld.begin(), withheld.end());
    }
    co_return outcome;
}

} // namespace quenda
