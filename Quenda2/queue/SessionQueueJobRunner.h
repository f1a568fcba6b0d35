#pragma once

// Carries out one queued job against Pro Tools: makes the job's session the open one (opening
// it, or creating or opening an import's destination), runs the automation of the job's kind,
// forwards its progress, and turns Pro Tools quitting or the session changing under an export
// into a QueueJobInterruption. It remembers the session file it opened for the queue, so that
// leaving that session later needs no question. All Pro Tools work goes through the session
// manager and its automation. Main thread.

#include <Quenda2/queue/QueueJobRunning.h>
#include <Quenda2/session/SessionManager.h>

#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ptk {
class PTSLClient;
}

namespace quenda {

class DAWWindowOps;

// The session a job belongs to.
struct SessionTarget {
    std::filesystem::path url{}; // the session file the job works in or will create
    std::string name{};          // as the user sees it
    std::string verb{};          // "exports", "organizes", "imports into" or "creates"

    bool operator==(const SessionTarget&) const = default;
};

class SessionQueueJobRunner final : public QueueJobRunning {
public:
    // Where the runner looks for Pro Tools and waits for it to quit; tests pass fakes.
    struct Services {
        sk::Workspace& workspace = sk::Workspace::shared();
        const sk::Clock& clock = sk::systemClock();
        sk::Sleeper& sleeper = sk::systemSleeper();
        // Where the import-phase marker lies; empty: the program's logs folder.
        std::filesystem::path logsDirectory = {};
        // The PTSL clients a job's calls go through: a cancelled job's calls in flight are
        // cancelled with it, whatever Pro Tools does.
        std::vector<ptk::PTSLClient*> ptslClients = {};
        // The window operations a job waits on Pro Tools' windows through, cut off with its calls.
        std::vector<DAWWindowOps*> windowOps = {};
    };

    explicit SessionQueueJobRunner(SessionManager& sessionManager);
    SessionQueueJobRunner(SessionManager& sessionManager, Services services);

    QCoro::Task<QueueJobOutcome> run(QueueJob job, std::optional<QueueUnreadableFiles> leavingOut,
                                     JobProgressHandler progress, std::stop_token stop) override;
    QCoro::Task<std::optional<QueueSessionSwitch>> sessionSwitch(QueueJob job) override;
    QCoro::Task<std::optional<QueueUnreadableFiles>> unreadableFiles(QueueJob job) override;
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment> assignments) override;

    // None for an export or organise job without a session file, and for an import into the
    // current session queued without one.
    static std::optional<SessionTarget> sessionTarget(const QueueJob& job);

    // The session file the runner last made the open one for a job; never cleared.
    const std::optional<std::filesystem::path>& lastOpenedByQueue() const { return lastOpenedByQueue_; }

private:
    QCoro::Task<QueueJobOutcome> execute(const QueueJob& job, const std::optional<QueueUnreadableFiles>& leavingOut,
                                         JobProgressHandler progress, std::stop_token stop);
    QCoro::Task<QueueJobOutcome> exportJob(const ExportJobPayload& payload, JobProgressHandler progress,
                                           std::stop_token stop);
    QCoro::Task<QueueJobOutcome> organizeJob(const ImportJobPayload& payload, JobProgressHandler progress,
                                             std::stop_token stop);
    QCoro::Task<QueueJobOutcome> importJob(ImportJobPayload payload, std::optional<QueueUnreadableFiles> leavingOut,
                                           JobProgressHandler progress, std::stop_token stop);
    QCoro::Task<void> requireQueuedSessionOpen(std::filesystem::path queued, std::stop_token stop);
    QCoro::Task<AutomationOutcome> prepareAndImport(const ImportJobPayload& payload, std::vector<ImportPhase> plan,
                                                    ImportProgressHandler report, std::stop_token stop);
    // The work's outcome as the job's, with the import-phase marker cleared however it ended.
    QCoro::Task<QueueJobOutcome> clearingImportMarker(QCoro::Task<AutomationOutcome> work);
    // Makes the job's session the open one; an open another caller cancelled or superseded ends
    // the job as an interruption, the user's Stop as a cancellation.
    QCoro::Task<void> openJobSession(std::filesystem::path url, std::string name, std::stop_token stop);
    void noteOpenedByQueue(const std::optional<SessionTarget>& target,
                           const std::optional<std::filesystem::path>& before);
    std::optional<std::filesystem::path> openSessionPath() const;
    std::filesystem::path logsDirectory() const;

    SessionManager& sessionManager_;
    Services services_;
    std::optional<std::filesystem::path> lastOpenedByQueue_;
};

} // namespace quenda
