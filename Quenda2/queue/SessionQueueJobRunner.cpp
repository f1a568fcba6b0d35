#include "SessionQueueJobRunner.h"

#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/ImportedFiles.h>
#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/platform/ImportPhaseLog.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/queue/JobProgressMapping.h>
#include <Quenda2/queue/QueueJobInterruption.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>

#include <QObject>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a job that went wrong waits to see whether Pro Tools is quitting.
constexpr auto quitGrace = 3s;

// The session's name as the user sees it: the file's name without its extension.
std::string nameOf(const fs::path& url)
{
    return url.stem().string();
}

// Each report travels to the job in a main-thread task of its own, so the automation never
// waits for the queue's row to update (and may report from another thread).
ExportProgressHandler forwardingExport(JobProgressHandler progress, std::vector<std::string> printNames)
{
    auto names = std::make_shared<const std::vector<std::string>>(std::move(printNames));
    return [progress = std::move(progress), names](const ExportProgress& report) {
        sk::postToMain([progress, names, report] {
            if (progress) {
                progress(JobProgressMapping::exportJobProgress(report, *names));
            }
        });
    };
}

// `error` carrying `files` and the files that `mayHaveBeen` imported, when it does not already.
std::exception_ptr keepingImportedFiles(const std::exception_ptr& error, std::vector<std::string> files,
                                        std::vector<std::string> mayHaveBeen)
{
    if ((files.empty() && mayHaveBeen.empty()) || !importedFilesOf(error).empty()
        || !mayHaveBeenImportedFilesOf(error).empty()) {
        return error;
    }
    try {
        std::rethrow_exception(error);
    } catch (const QueueJobInterruption& interruption) {
        return std::make_exception_ptr(
            WithImportedFiles<QueueJobInterruption>(interruption, std::move(files), std::move(mayHaveBeen)));
    } catch (const CoreError& failure) {
        return std::make_exception_ptr(WithImportedFiles<CoreError>(failure, std::move(files), std::move(mayHaveBeen)));
    } catch (const sk::CancellationError& stopped) {
        return std::make_exception_ptr(
            WithImportedFiles<sk::CancellationError>(stopped, std::move(files), std::move(mayHaveBeen)));
    } catch (...) {
        return error;
    }
}

ImportProgressHandler forwardingImport(JobProgressHandler progress)
{
    return [progress = std::move(progress)](const ImportProgress& report) {
        sk::postToMain([progress, report] {
            if (progress) {
                progress(JobProgressMapping::importJobProgress(report));
            }
        });
    };
}

bool hasFailedBounce(const ExportOutcome& outcome)
{
    return std::any_of(outcome.results.begin(), outcome.results.end(),
                       [](const ExportOutcome::BounceResult& result) { return result.error.has_value(); });
}

// What Pro Tools hung on, as the last report told it (a later report clears it): the print a
// bounce was rendering, or the solos and mutes put back after the prints.
struct Hang {
    std::string print;
    bool restoring = false;
};

// The job's reports passed on, each noting in `hungOn` what Pro Tools hangs on, if anything.
JobProgressHandler watchingForHangs(JobProgressHandler progress, std::shared_ptr<std::optional<Hang>> hungOn)
{
    return [progress = std::move(progress), hungOn = std::move(hungOn)](const JobProgress& report) {
        if (report.proToolsNotResponding) {
            const auto running = std::find_if(report.items.begin(), report.items.end(), [](const QueueJobItem& item) {
                return item.state == QueueJobItem::State::running;
            });
            *hungOn = Hang{running != report.items.end() ? running->name : std::string("the print"),
                           report.restoringIsolation};
        } else {
            hungOn->reset();
        }
        if (progress) {
            progress(report);
        }
    };
}

// A failed job's error sorted: only ordinary failures and a lost connection go through the wait
// for Pro Tools to quit. A changed session becomes the queue's interruption here.
struct SortedError {
    std::exception_ptr error;
    bool ordinary = false;
    bool lost = false;
    std::optional<QueueJobOutcome> lostWith;
};

SortedError sortedError(std::exception_ptr error, bool quitSeen, const std::stop_token& stop)
{
    SortedError sorted;
    sorted.error = error;
    try {
        std::rethrow_exception(error);
    } catch (const sk::CancellationError&) {
        // The calls cut off as Pro Tools quit, not the user's Stop: the quit ended the job.
        sorted.ordinary = quitSeen && !stop.stop_requested();
    } catch (const QueueJobInterruption&) {
    } catch (const SessionChangedDuringExport& changed) {
        // A solo or mute written just before the switch was seen may be in the other session.
        std::optional<QueueJobOutcome> partial;
        if (const auto* made = dynamic_cast<const ExportSessionChangedWithOutcome*>(&changed)) {
            partial = QueueJobOutcome::export_(made->outcome());
        } else if (const auto* afterWrite = dynamic_cast<const ExportSessionChangedAfterWrite*>(&changed)) {
            ExportOutcome left;
            left.warnings.push_back(afterWrite->landedElsewhere());
            partial = QueueJobOutcome::export_(std::move(left));
        }
        sorted.error = std::make_exception_ptr(
            QueueJobInterruption::sessionChanged(changed.expected(), changed.found(), std::move(partial)));
    } catch (const ProToolsConnectionLost&) {
        sorted.lost = true;
    } catch (const JobInterrupted& interrupted) {
        std::optional<QueueJobOutcome> partial;
        if (interrupted.partial()) {
            partial = QueueJobOutcome::importJob(*interrupted.partial());
        }
        if (interrupted.cause() == JobInterrupted::Cause::sessionChanged) {
            sorted.error = std::make_exception_ptr(
                QueueJobInterruption::sessionChanged(interrupted.expected(), interrupted.found(), std::move(partial)));
        } else {
            sorted.lostWith = std::move(partial);
            sorted.lost = true;
        }
    } catch (...) {
        sorted.ordinary = true;
    }
    return sorted;
}

} // namespace

SessionQueueJobRunner::SessionQueueJobRunner(SessionManager& sessionManager)
    : SessionQueueJobRunner(sessionManager, Services{})
{
}

SessionQueueJobRunner::SessionQueueJobRunner(SessionManager& sessionManager, Services services)
    : sessionManager_(sessionManager)
    , services_(std::move(services))
{
}

std::optional<SessionTarget> SessionQueueJobRunner::sessionTarget(const QueueJob& job)
{
    if (const ExportJobPayload* payload = job.kind.exportPayload()) {
        if (!payload->sessionPath) {
            return std::nullopt;
        }
        return SessionTarget{fs::path(*payload->sessionPath), payload->sessionName, "exports"};
    }
    const ImportJobPayload& payload = *job.kind.importPayload();
    const auto fromSessionPath = [&payload](std::string verb) -> std::optional<SessionTarget> {
        if (!payload.sessionPath) {
            return std::nullopt;
        }
        const fs::path url(*payload.sessionPath);
        return SessionTarget{url, nameOf(url), std::move(verb)};
    };
    if (payload.isOrganize) {
        return fromSessionPath("organizes");
    }
    if (const auto* existing = std::get_if<ImportDestination::ExistingSession>(&payload.destination.value)) {
        return SessionTarget{existing->url, nameOf(existing->url), "imports into"};
    }
    if (std::holds_alternative<ImportDestination::CurrentSession>(payload.destination.value)) {
        return fromSessionPath("imports into");
    }
    if (const std::optional<fs::path> created = sessionFileURL(payload.destination)) {
        return SessionTarget{*created, nameOf(*created), "creates"};
    }
    return std::nullopt;
}

QCoro::Task<QueueJobOutcome> SessionQueueJobRunner::run(QueueJob job, std::optional<QueueUnreadableFiles> leavingOut,
                                                        JobProgressHandler progress, std::stop_token stop)
{
    // One job runs at a time: its stop is the stop of every PTSL call and every wait on Pro Tools'
    // windows made while it runs, and so is Pro Tools quitting. Each call after a quit would
    // otherwise wait the client's whole connection wait, and each window wait its whole time-out,
    // for a Pro Tools that is gone; cut off, they end at once and the job with the quit.
    std::stop_source calls;
    const std::stop_callback passStop(stop, [&calls] { calls.request_stop(); });
    std::vector<std::unique_ptr<ptk::PTSLCallStop>> callStops;
    for (ptk::PTSLClient* client : services_.ptslClients) {
        callStops.push_back(std::make_unique<ptk::PTSLCallStop>(*client, calls.get_token()));
    }
    std::vector<std::unique_ptr<WindowWaitStop>> waitStops;
    for (DAWWindowOps* operations : services_.windowOps) {
        waitStops.push_back(std::make_unique<WindowWaitStop>(*operations, calls.get_token()));
    }
    const bool proToolsWasRunning = !ProToolsAppIdentity::runningBundleIdentifiers(services_.workspace).empty();
    bool quitSeen = false;
    const auto quitWatch = std::make_unique<QObject>();
    QObject::connect(&services_.workspace, &sk::Workspace::applicationTerminated, quitWatch.get(),
                     [this, &calls, &quitSeen](const sk::RunningApplication& application) {
                         if (!ProToolsAppIdentity::isKnownBundleIdentifier(application.bundleIdentifier)
                             || !ProToolsAppIdentity::runningBundleIdentifiers(services_.workspace).empty()) {
                             return;
                         }
                         quitSeen = true;
                         calls.request_stop();
                     });
    const std::optional<SessionTarget> target = sessionTarget(job);
    if (target) {
        co_await sessionManager_.refresh();
    }
    const std::optional<fs::path> before = openSessionPath();

    // A Stop while Pro Tools hangs ends the job as that hang, not as whatever the cut-off calls
    // made of it.
    const auto hungOn = std::make_shared<std::optional<Hang>>();
    JobProgressHandler watched = watchingForHangs(std::move(progress), hungOn);

    std::optional<QueueJobOutcome> outcome;
    std::exception_ptr error;
    try {
        outcome = co_await execute(job, leavingOut, std::move(watched), stop);
    } catch (...) {
        error = std::current_exception();
    }
    if (hungOn->has_value() && stop.stop_requested()) {
        noteOpenedByQueue(target, before);
        if ((*hungOn)->restoring) {
            throw QueueJobInterruption::proToolsHungRestoring();
        }
        throw QueueJobInterruption::proToolsHung((*hungOn)->print);
    }

    if (!error) {
        // An export that came back after Pro Tools quit under it was cut short by the quit, its
        // prints failed or skipped for it.
        const auto* exported = std::get_if<ExportOutcome>(&outcome->value);
        if (exported && proToolsWasRunning && (quitSeen || hasFailedBounce(*exported))
            && co_await ProToolsAppIdentity::waitUntilNotRunning(quitGrace, services_.workspace, services_.clock,
                                                                 services_.sleeper)) {
            error = std::make_exception_ptr(QueueJobInterruption::proToolsQuit(*outcome));
        }
    }
    if (!error) {
        noteOpenedByQueue(target, before);
        co_return std::move(*outcome);
    }

    // Whatever the error becomes, the files the job had imported stay with it.
    const std::vector<std::string> imported = importedFilesOf(error);
    const std::vector<std::string> mayHaveBeen = mayHaveBeenImportedFilesOf(error);
    SortedError sorted = sortedError(error, quitSeen, stop);
    error = sorted.error;
    if ((sorted.ordinary || sorted.lost) && proToolsWasRunning
        && co_await ProToolsAppIdentity::waitUntilNotRunning(quitGrace, services_.workspace, services_.clock,
                                                             services_.sleeper)) {
        error = std::make_exception_ptr(QueueJobInterruption::proToolsQuit(std::move(sorted.lostWith)));
    } else if (sorted.lost) {
        error = std::make_exception_ptr(QueueJobInterruption::connectionLost(std::move(sorted.lostWith)));
    }
    noteOpenedByQueue(target, before);
    std::rethrow_exception(keepingImportedFiles(error, imported, mayHaveBeen));
}

QCoro::Task<QueueJobOutcome> SessionQueueJobRunner::execute(const QueueJob& job,
                                                            const std::optional<QueueUnreadableFiles>& leavingOut,
                                                            JobProgressHandler progress, std::stop_token stop)
{
    sk::throwIfCancelled(stop);
    if (const ExportJobPayload* payload = job.kind.exportPayload()) {
        co_return co_await exportJob(*payload, std::move(progress), stop);
    }
    const ImportJobPayload& payload = *job.kind.importPayload();
    if (payload.isOrganize) {
        co_return co_await organizeJob(payload, std::move(progress), stop);
    }
    co_return co_await importJob(payload, leavingOut, std::move(progress), stop);
}

QCoro::Task<QueueJobOutcome> SessionQueueJobRunner::exportJob(const ExportJobPayload& payload,
                                                              JobProgressHandler progress, std::stop_token stop)
{
    if (payload.sessionPath) {
        co_await openJobSession(fs::path(*payload.sessionPath), payload.sessionName, stop);
    }
    sessionManager_.automation().expectJobSession(
        payload.sessionPath ? std::optional<fs::path>(fs::path(*payload.sessionPath)) : std::nullopt);
    ExportOutcome outcome = co_await sessionManager_.automation().exportAudio(
        payload.exportData, forwardingExport(std::move(progress), payload.exportData.printNames()), stop);
    co_return QueueJobOutcome::export_(std::move(outcome));
}

QCoro::Task<QueueJobOutcome> SessionQueueJobRunner::organizeJob(const ImportJobPayload& payload,
                                                                JobProgressHandler progress, std::stop_token stop)
{
    std::optional<fs::path> sessionFile;
    if (payload.sessionPath) {
        sessionFile = fs::path(*payload.sessionPath);
        co_await openJobSession(*sessionFile, nameOf(*sessionFile), stop);
    }
    QCoro::Task<AutomationOutcome> organize =
        sessionManager_.runOrganize(payload.data, forwardingImport(std::move(progress)), sessionFile, stop);
    co_return co_await clearingImportMarker(std::move(organize));
}

QCoro::Task<QueueJobOutcome> SessionQueueJobRunner::clearingImportMarker(QCoro::Task<AutomationOutcome> work)
{
    std::optional<AutomationOutcome> outcome;
    std::exception_ptr error;
    try {
        outcome = co_await std::move(work);
    } catch (...) {
        error = std::current_exception();
    }
    // A marker left behind would make the next hang report blame a phase that has ended.
    HangSentinel::clearImportPhase(logsDirectory());
    if (error) {
        std::rethrow_exception(error);
    }
    co_return QueueJobOutcome::importJob(std::move(*outcome));
}

QCoro::Task<void> SessionQueueJobRunner::openJobSession(fs::path url, std::string name, std::stop_token stop)
{
    bool cancelled = false;
    try {
        co_await sessionManager_.openSession(std::move(url), stop);
    } catch (const sk::CancellationError&) {
        cancelled = true;
    }
    sk::throwIfCancelled(stop);
    // Only the user's Stop cancels a job. The screens open sessions through the same manager, and
    // their cancel or a later open supersedes the job's: the job was cut off, not stopped.
    if (cancelled) {
        throw QueueJobInterruption::sessionOpenInterrupted(std::move(name));
    }
}

QCoro::Task<void> SessionQueueJobRunner::requireQueuedSessionOpen(fs::path queued, std::stop_token stop)
{
    co_await openJobSession(queued, nameOf(queued), stop);
    co_await sessionManager_.refresh();
    sk::throwIfCancelled(stop);
    const std::optional<fs::path> open = openSessionPath();
    if (!open) {
        // No session read is not another session open: with Pro Tools out of reach the job was
        // cut off, and says so rather than blame the session.
        const SessionReading reading = co_await sessionManager_.takeReading();
        sk::throwIfCancelled(stop);
        if (std::holds_alternative<SessionReading::ProToolsUnreachable>(reading.value)) {
            throw JobInterrupted::connectionLost("the open session could not be read");
        }
    }
    if (!open || !isSameSessionFile(queued, *open)) {
        // The buses were read from the queued session: importing them into another would
        // route tracks to the wrong places.
        throw CoreError::invalidState("This import was queued from \u201c" + nameOf(standardisedSessionURL(queued))
                                      + "\u201d, which isn\u2019t the session open in Pro Tools. Reopen the job to "
                                        "check its buses and import it.");
    }
}

QCoro::Task<QueueJobOutcome> SessionQueueJobRunner::importJob(ImportJobPayload payload,
                                                              std::optional<QueueUnreadableFiles> leavingOut,
                                                              JobProgressHandler progress, std::stop_token stop)
{
    // The files the user chose to go without: out of the job before anything is done, named in
    // its outcome as the tracks it skipped.
    std::vector<std::string> leftOut;
    if (leavingOut) {
        std::erase_if(payload.data.tracks, [&](const Instrument& track) {
            if (!leavingOut->names(track.filePath)) {
                return false;
            }
            leftOut.push_back(track.name);
            return true;
        });
    }
    if (std::holds_alternative<ImportDestination::CurrentSession>(payload.destination.value) && payload.sessionPath) {
        co_await requireQueuedSessionOpen(fs::path(*payload.sessionPath), stop);
    }
    const ImportProgressHandler report = forwardingImport(std::move(progress));
    const std::vector<ImportPhase> plan = plannedPhases(payload.data, false);
    logImportPhaseStarted(ImportPhase::preparingSession, 0, plan, report);

    QCoro::Task<AutomationOutcome> work = prepareAndImport(payload, plan, report, stop);
    QueueJobOutcome outcome = co_await clearingImportMarker(std::move(work));
    auto* imported = std::get_if<AutomationOutcome>(&outcome.value);
    if (imported && !leftOut.empty()) {
        std::vector<std::string> warnings;
        for (const ImportFileCheck::UnusableFile& file : leavingOut->files) {
            warnings.push_back(ImportFileCheck::leftOutWarning(file));
        }
        imported->warnings.insert(imported->warnings.begin(), warnings.begin(), warnings.end());
        imported->requested += static_cast<std::int64_t>(leftOut.size());
        imported->skipped.insert(imported->skipped.begin(), leftOut.begin(), leftOut.end());
    }
    co_return outcome;
}

QCoro::Task<AutomationOutcome> SessionQueueJobRunner::prepareAndImport(const ImportJobPayload& payload,
                                                                       std::vector<ImportPhase> plan,
                                                                       ImportProgressHandler report,
                                                                       std::stop_token stop)
{
    bool cancelled = false;
    try {
        co_await sessionManager_.prepareDestination(payload.destination, plan, report, stop);
    } catch (const sk::CancellationError&) {
        cancelled = true;
    }
    sk::throwIfCancelled(stop);
    if (cancelled) {
        const std::optional<fs::path> destination = sessionFileURL(payload.destination);
        throw QueueJobInterruption::sessionOpenInterrupted(destination ? nameOf(*destination) : "the session");
    }
    // The file the job was queued or opened for: the import holds to it, not to whatever is
    // open by the time its first step begins.
    std::optional<fs::path> jobSession = sessionFileURL(payload.destination);
    if (const auto* existing = std::get_if<ImportDestination::ExistingSession>(&payload.destination.value)) {
        jobSession = existing->url;
    }
    if (!jobSession && payload.sessionPath) {
        jobSession = fs::path(*payload.sessionPath);
    }
    sessionManager_.automation().expectJobSession(std::move(jobSession));
    co_return co_await sessionManager_.automation().importAudio(payload.data, report, stop);
}

void SessionQueueJobRunner::noteOpenedByQueue(const std::optional<SessionTarget>& target,
                                              const std::optional<fs::path>& before)
{
    if (!target) {
        return;
    }
    const std::optional<fs::path> now = openSessionPath();
    if (QueueSessionSwitch::openedByQueue(target->url, before, now)) {
        lastOpenedByQueue_ = target->url;
    }
}

QCoro::Task<std::optional<QueueUnreadableFiles>> SessionQueueJobRunner::unreadableFiles(QueueJob job)
{
    const ImportJobPayload* payload = job.kind.importPayload();
    if (payload == nullptr || payload->isOrganize) {
        co_return std::nullopt;
    }
    std::vector<ImportFileCheck::UnusableFile> files;
    try {
        files = co_await ImportFileCheck::unusableOffMain(payload->data.tracks);
    } catch (...) {
        // Unlooked at, the files are still checked by the job itself before its first write.
        co_return std::nullopt;
    }
    const auto importable = static_cast<std::int64_t>(payload->data.tracks.size() - files.size());
    if (files.empty() || importable < 1) {
        co_return std::nullopt;
    }
    co_return QueueUnreadableFiles{job.id, std::move(files), importable};
}

QCoro::Task<std::optional<QueueSessionSwitch>> SessionQueueJobRunner::sessionSwitch(QueueJob job)
{
    const std::optional<SessionTarget> target = sessionTarget(job);
    if (!target) {
        co_return std::nullopt;
    }
    co_await sessionManager_.refresh();
    const std::optional<ptk::SessionInfo>& open = sessionManager_.currentSession();
    if (!open) {
        co_return std::nullopt;
    }
    if (!QueueSessionSwitch::requiresPrompt(target->url, open->path, lastOpenedByQueue_)) {
        co_return std::nullopt;
    }
    co_return QueueSessionSwitch{job.id, target->verb, open->name, target->name};
}

QCoro::Task<RoutingRetryResult> SessionQueueJobRunner::rerunRoutingPass(std::vector<RouteAssignment> assignments)
{
    co_return co_await sessionManager_.automation().rerunRoutingPass(std::move(assignments));
}

std::optional<fs::path> SessionQueueJobRunner::openSessionPath() const
{
    const std::optional<ptk::SessionInfo>& open = sessionManager_.currentSession();
    if (!open || !open->path) {
        return std::nullopt;
    }
    return open->path;
}

fs::path SessionQueueJobRunner::logsDirectory() const
{
    return services_.logsDirectory.empty() ? SystemInfo::logsDirectory() : services_.logsDirectory;
}

} // namespace quenda
