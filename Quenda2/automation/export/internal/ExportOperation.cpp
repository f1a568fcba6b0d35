// The export operation around the routine: registration, the solos cleared before the prints and
// restored after them, and the errors the job runner tells apart.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <utility>

namespace quenda {

using sk::log::pub;

namespace {

constexpr const char* companyName = "Velto!";
constexpr const char* applicationName = "Quenda";

// A cancellation, a changed session and the automation's own errors reach the job as they are;
// anything else becomes the export's failure with the error's text.
std::exception_ptr leavingError(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const sk::CancellationError&) {
        return failure;
    } catch (const SessionChangedDuringExport&) {
        return failure;
    } catch (const CoreError&) {
        return failure;
    } catch (...) {
        return std::make_exception_ptr(
            CoreError::automationFailed("export failed: " + ProToolsExport::describeError(failure)));
    }
}

bool isSessionChange(const std::exception_ptr& failure)
{
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const SessionChangedDuringExport&) {
        return true;
    } catch (...) {
        return false;
    }
}

// What the row shows once the solos and mutes put back after the prints have gone unanswered: the
// prints' lines as the last report left them, all done when the routine ended with its outcome,
// and the hang.
ExportProgress restoreHangReport(const std::optional<ExportProgress>& last, bool printsDone)
{
    ExportProgress report = last.value_or(ExportProgress{.printIndex = -1});
    if (printsDone) {
        report.printIndex = std::max(report.printCount, report.printIndex + 1);
    }
    report.currentPrintName.clear();
    report.currentFormat.clear();
    report.proToolsNotResponding = true;
    report.restoringIsolation = true;
    return report;
}

bool isCancellation(const std::exception_ptr& failure)
{
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const sk::CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// What one export carries from step to step: the session the solos were cleared in and what they
// were, the routine's last report, and how the routine ended.
struct ProToolsExport::PrintRun {
    std::optional<ptk::SessionInfo> clearedIn;
    std::optional<std::vector<ptk::TrackIsolationState>> snapshot;
    bool solosCleared = true;
    // The routine's reports pass through here: the last one is what the row keeps while the
    // solos and mutes are put back.
    std::shared_ptr<std::optional<ExportProgress>> lastReport = std::make_shared<std::optional<ExportProgress>>();
    std::optional<ExportOutcome> outcome;
    std::exception_ptr failure;
};

QCoro::Task<ExportOutcome> ProToolsExport::exportAudio(ExportData data, ExportProgressHandler progress,
                                                       std::stop_token stop)
{
    co_await sk::resumeOnMain();
    // 1. Register.
    auto registering = registerForExport();
    co_await std::move(registering);
    // 2. Snapshot and clear, in the job's own session.
    PrintRun run;
    auto clearing = clearSolosInJobSession(run);
    co_await std::move(clearing);
    // 3. Run.
    auto running = runExportRoutine(run, std::move(data), progress, stop);
    co_await std::move(running);
    // 4. Restore, however the routine ended.
    if (run.snapshot) {
        auto restoring = restoreSolosAfterPrints(run, progress, stop);
        co_await std::move(restoring);
    }
    // 5. End.
    co_await disconnectQuietly();
    // 6. Finish.
    if (run.failure) {
        std::rethrow_exception(leavingError(run.failure));
    }
    ExportOutcome outcome = std::move(*run.outcome);
    co_return outcome;
}

QCoro::Task<void> ProToolsExport::registerForExport()
{
    std::exception_ptr registrationFailure;
    try {
        auto registering = ptsl_.connect(companyName, applicationName);
        co_await std::move(registering);
    } catch (...) {
        registrationFailure = std::current_exception();
    }
    if (registrationFailure) {
        throw CoreError::automationFailed("PTSL connect failed: " + describeError(registrationFailure));
    }
}

QCoro::Task<void> ProToolsExport::clearSolosInJobSession(PrintRun& run)
{
    // The session the solos are cleared in: they go back only into that one. When it cannot be
    // read nothing is cleared, and the routine's own read of it fails the run. The job's own
    // file, when its runner named one, is the session: another one open now ends the export here.
    const std::optional<std::filesystem::path> jobFile = std::exchange(jobSessionFile_, std::nullopt);
    jobSession_.reset();
    std::exception_ptr openFailure;
    try {
        auto reading = JobSessionGuard::readOpenSession(ptsl_);
        run.clearedIn = co_await std::move(reading);
    } catch (...) {
        openFailure = std::current_exception();
    }
    const std::optional<ptk::SessionInfo>& clearedIn = run.clearedIn;
    if (jobFile) {
        ptk::SessionInfo expected;
        expected.name = jobFile->stem().string();
        expected.path = *jobFile;
        if (!openFailure && !isSameSession(clearedIn, expected)) {
            automationLogger().error("export: another session is open than the job's \u2014 expected '",
                                     pub(expected.name), "', found '",
                                     pub(clearedIn ? clearedIn->name : std::string("none")), "'");
            co_await disconnectQuietly();
            throw SessionChangedDuringExport(expected.name, clearedIn ? std::optional<std::string>(clearedIn->name)
                                                                      : std::nullopt);
        }
        jobSession_ = expected;
    } else {
        jobSession_ = clearedIn;
    }
    if (!clearedIn) {
        co_return;
    }
    std::exception_ptr changed;
    try {
        auto clearing = clearSolosBeforePrinting(*jobSession_);
        SoloClearing cleared = co_await std::move(clearing);
        run.snapshot = std::move(cleared.snapshot);
        run.solosCleared = cleared.cleared;
    } catch (...) {
        changed = std::current_exception();
    }
    if (changed) {
        co_await disconnectQuietly();
        std::rethrow_exception(changed);
    }
}

QCoro::Task<void> ProToolsExport::runExportRoutine(PrintRun& run, ExportData data, ExportProgressHandler progress,
                                                   std::stop_token stop)
{
    ExportProgressHandler reporting;
    if (progress) {
        reporting = [progress, lastReport = run.lastReport](const ExportProgress& report) {
            *lastReport = report;
            progress(report);
        };
    }
    try {
        if (exportRoutine_) {
            auto running = exportRoutine_(std::move(data), std::move(reporting), stop);
            run.outcome = co_await std::move(running);
        } else {
            auto running = runExport(std::move(data), std::move(reporting), stop);
            run.outcome = co_await std::move(running);
        }
    } catch (...) {
        run.failure = std::current_exception();
    }
    if (run.outcome && !run.solosCleared) {
        const std::string warning = solosLeftOnWarning(*run.outcome);
        if (!warning.empty()) {
            run.outcome->warnings.push_back(warning);
        }
    }
}

QCoro::Task<void> ProToolsExport::restoreSolosAfterPrints(PrintRun& run, const ExportProgressHandler& progress,
                                                          std::stop_token stop)
{
    // The saved state written into another session would change tracks this export never
    // touched: it goes back only into the export's own, each write checked before and after.
    // Another session found open ends the job as interrupted, saying what the prints made and
    // what may have landed in that session.
    std::optional<ExportOutcome>& outcome = run.outcome;
    bool restore = !isSessionChange(run.failure);
    std::exception_ptr changed;
    std::exception_ptr unread;
    const bool stoppedBefore = stop.stop_requested();
    // The restore waits on Pro Tools as a render does: left unanswered far longer than it takes,
    // the row says Pro Tools is not responding, and the user may stop the job.
    sk::TaskHandle<void> watch;
    const HangWatchEnd watchEnd{watch};
    if (restore && progress) {
        watch = watchForHang(
            hangMargin, "the solo and mute restore",
            [progress, report = restoreHangReport(*run.lastReport, outcome.has_value())] { progress(report); });
    }
    if (restore) {
        auto checking = openSessionAtRestore(*jobSession_);
        const RestoreCheck check = co_await std::move(checking);
        restore = check.same;
        changed = check.changed;
        unread = check.unread;
    }
    if (restore) {
        try {
            auto restoring = restoreClearedSolos(std::move(run.snapshot), *jobSession_);
            co_await std::move(restoring);
        } catch (...) {
            changed = std::current_exception();
        }
    }
    watch.cancel();
    if (unread) {
        automationLogger().error("export: solo and mute not restored \u2014 Pro Tools could not be read: ",
                                 pub(describeError(unread)));
        if (outcome) {
            outcome->warnings.push_back(soloNotRestoredWarningFor(unread, stop.stop_requested()));
        }
    } else if (!restore || changed) {
        automationLogger().error("export: solo and mute not restored \u2014 '", pub(run.clearedIn->name),
                                 "' is no longer the session open in Pro Tools");
        if (outcome) {
            outcome->warnings.emplace_back(soloNotRestoredWarning);
        }
    }
    if (changed && !isCancellation(run.failure)) {
        ExportOutcome made;
        if (outcome) {
            made = std::move(*outcome);
        } else {
            made.warnings.emplace_back(soloNotRestoredWarning);
        }
        run.failure = interruptionWithOutcome(changed, std::move(made));
        outcome.reset();
    }
    // A Stop while the solos and mutes were being put back ends the job as stopped, not as done:
    // they may not all be back.
    if (outcome && !stoppedBefore && stop.stop_requested()) {
        automationLogger().notice("export: stopped while the solos and mutes were put back");
        run.failure = std::make_exception_ptr(sk::CancellationError());
        outcome.reset();
    }
}

QCoro::Task<void> ProToolsExport::disconnectQuietly()
{
    try {
        auto ending = ptsl_.disconnect();
        co_await std::move(ending);
    } catch (...) {
        // Ending the job cannot fail; a client that throws anyway must not hide how the run ended.
    }
}

QCoro::Task<ProToolsExport::SoloClearing> ProToolsExport::clearSolosBeforePrinting(ptk::SessionInfo session)
{
    std::vector<ptk::TrackIsolationState> snapshot;
    std::exception_ptr readFailure;
    try {
        auto reading = ptsl_.isolationSnapshot();
        snapshot = co_await std::move(reading);
    } catch (...) {
        readFailure = std::current_exception();
    }
    if (readFailure) {
        automationLogger().error(
            "export: couldn't read the session's solo/mute \u2014 printing with them as they are: ",
            pub(describeError(readFailure)));
        co_return SoloClearing{};
    }

    std::vector<std::string> soloed;
    for (const ptk::TrackIsolationState& track : snapshot) {
        if (track.isSoloed) {
            soloed.push_back(track.name);
        }
    }
    if (soloed.empty()) {
        co_return SoloClearing{std::move(snapshot), true};
    }

    // The snapshot was read since the session was: the clearing goes out only once it is still
    // the export's, and is checked after.
    auto guarding = checkSessionUnchanged(session);
    co_await std::move(guarding);
    std::exception_ptr clearFailure;
    try {
        auto clearing = ptsl_.setTrackSoloState(soloed, false);
        co_await std::move(clearing);
    } catch (...) {
        clearFailure = std::current_exception();
    }
    auto confirming =
        confirmExportWrite(session, "Switching off the solo of " + JobSessionGuard::quotedNames(soloed));
    co_await std::move(confirming);
    const std::string names = sk::text::joined(soloed, " | ");
    if (clearFailure) {
        automationLogger().error("export: couldn't clear the session's solos [", pub(names),
                                 "] \u2014 printing with them on: ", pub(describeError(clearFailure)));
    } else {
        automationLogger().notice("export: cleared ", pub(static_cast<std::int64_t>(soloed.size())),
                                  " solo(s) before printing [", pub(names), "] \u2014 restored afterwards");
    }
    co_return SoloClearing{std::move(snapshot), !clearFailure};
}

std::string ProToolsExport::solosLeftOnWarning(const ExportOutcome& outcome)
{
    std::vector<std::string> written;
    for (const ExportOutcome::BounceResult& result : outcome.results) {
        if (!result.error && std::find(written.begin(), written.end(), result.printName) == written.end()) {
            written.push_back(result.printName);
        }
    }
    if (written.empty()) {
        return {};
    }
    return "The session\u2019s solos could not be read or switched off before printing \u2014 a track soloed in "
           "Pro Tools may be heard in "
           + sk::text::joined(written, ", ") + ".";
}

QCoro::Task<void> ProToolsExport::restoreClearedSolos(std::optional<std::vector<ptk::TrackIsolationState>> saved,
                                                      std::optional<ptk::SessionInfo> session)
{
    if (!saved) {
        co_return;
    }
    // A task of its own: a cancelled export still gets its solos and mutes back before the
    // cancellation leaves it.
    const sk::TaskHandle<void> restoring =
        sk::TaskHandle<void>::start([this, state = std::move(*saved),
                                     in = std::move(session)](std::stop_token) -> QCoro::Task<void> {
            auto restore = restoreSessionIsolation(state, in);
            co_await std::move(restore);
        });
    auto finished = restoring.value();
    co_await std::move(finished);
}

QCoro::Task<ProToolsExport::RestoreCheck> ProToolsExport::openSessionAtRestore(ptk::SessionInfo expected)
{
    std::optional<ptk::SessionInfo> found;
    try {
        auto reading = JobSessionGuard::readOpenSession(ptsl_);
        found = co_await std::move(reading);
    } catch (...) {
        // Pro Tools out of reach says nothing of which session is open.
        co_return RestoreCheck{false, nullptr, std::current_exception()};
    }
    if (isSameSession(found, expected)) {
        co_return RestoreCheck{true, nullptr};
    }
    if (!found) {
        co_return RestoreCheck{};
    }
    automationLogger().error("export: session changed under the job before the solo and mute restore \u2014 expected '",
                             pub(expected.name), "', found '", pub(found->name), "'");
    co_return RestoreCheck{false, std::make_exception_ptr(SessionChangedDuringExport(expected.name, found->name))};
}

std::string ProToolsExport::soloNotRestoredWarningFor(const std::exception_ptr& unread, bool stopped)
{
    std::string why = "the connection to Pro Tools was lost before they were put back.";
    if (stopped) {
        why = "the job was stopped before they were put back.";
    } else if (ProToolsAppIdentity::runningBundleIdentifiers(workspace_).empty()) {
        why = "Pro Tools quit before they were put back.";
    } else {
        try {
            std::rethrow_exception(unread);
        } catch (const ptk::PTSLError& error) {
            if (error.kind() == ptk::PTSLError::Case::timeout) {
                why = "Pro Tools did not answer when they were to be put back.";
            }
        } catch (...) {
        }
    }
    return "Solo and mute were not restored \u2014 " + why;
}

std::exception_ptr ProToolsExport::interruptionWithOutcome(const std::exception_ptr& changed, ExportOutcome outcome)
{
    try {
        std::rethrow_exception(changed);
    } catch (const ExportSessionChangedAfterWrite& afterWrite) {
        outcome.warnings.push_back(afterWrite.landedElsewhere());
        return std::make_exception_ptr(ExportSessionChangedWithOutcome(afterWrite, std::move(outcome)));
    } catch (const SessionChangedDuringExport& before) {
        return std::make_exception_ptr(ExportSessionChangedWithOutcome(before, std::move(outcome)));
    } catch (...) {
        return changed;
    }
}

QCoro::Task<bool> ProToolsExport::sessionStillOpen(ptk::SessionInfo expected)
{
    std::optional<ptk::SessionInfo> found;
    try {
        auto reading = JobSessionGuard::readOpenSession(ptsl_);
        found = co_await std::move(reading);
    } catch (...) {
        found.reset();
    }
    co_return isSameSession(found, expected);
}

} // namespace quenda
