#pragma once

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>
#include <Quenda2/queue/QueueManaging.h>
#include <Quenda2/queue/QueueSessionSwitch.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/workspace/Workspace.h>

#include <QUuid>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {

class BackgroundPersister;
class DAWAutomation;
class QueueJobRunning;
class QueueStoring;

// The one owner of the job queue: the ordered jobs, a status for each, and the run's published
// state. Lives on the main thread; observers are told on every assignment of a published field.
// A job without a status counts as queued everywhere. Every change of `jobs` is written through
// the shared persister; statuses live in memory only (a failed job keeps its message on disk).
//
// A run takes the queued jobs one at a time, in list order, through the runner, until none of
// its subset is left; a failed job does not stop it. It ends early when stopped, when a job is
// interrupted (Pro Tools quit, or the session changed under it: the queue pauses) or when the
// next job needs the user's answer first: a session switch to approve, or files of an import
// that can no longer be read (import the rest without them, or stop the job). Each finished job
// is reported to analytics.
class QueueManager : public QueueManaging {
    Q_OBJECT
    friend struct QueueManagerTestAccess; // tests stand in for the engine's tasks

public:
    using Subset = std::optional<std::set<QUuid>>; // none: the whole queue

    struct Services {
        std::shared_ptr<QueueJobRunning> runner;
        std::shared_ptr<QueueStoring> store;
        std::shared_ptr<BackgroundPersister> persister;
        // The automation of the runner's session manager: a routing retry re-runs through it.
        DAWAutomation& automation;
        // The standard user defaults: where the first completed job ever is remembered.
        sk::UserDefaults& defaults;
        sk::Workspace& workspace = sk::Workspace::shared();
        sk::Clock& clock = sk::systemClock();
    };

    // Loads the stored queue: a job with a failure message comes back failed with it, every
    // other job queued.
    explicit QueueManager(Services services, QObject* parent = nullptr);
    ~QueueManager() override;

    // --- Published state ---
    const std::vector<QueueJob>& jobs() const override { return jobs_; }
    const std::map<QUuid, QueueJobStatus>& statuses() const override { return statuses_; }
    bool isProcessing() const override { return isProcessing_; }
    const std::optional<QUuid>& activeJobID() const { return activeJobID_; }
    const std::optional<std::string>& completionSummary() const override { return completionSummary_; }
    const std::optional<QueueSessionSwitch>& pendingSessionSwitch() const override { return pendingSessionSwitch_; }
    const std::optional<QueueUnreadableFiles>& pendingUnreadableFiles() const override
    {
        return pendingUnreadableFiles_;
    }

    // --- Read from jobs and statuses on every call ---
    QueueJobStatus statusOf(const QUuid& id) const; // queued when it has none
    std::int64_t queuedCount() const override;
    double overallFraction() const override;
    std::string statusLine() const override;
    std::vector<std::pair<SessionModule, std::int64_t>> moduleCounts() const override;
    bool offersRunChoice() const override { return false; }
    std::vector<QueueJob> queuedJobs() const;
    std::optional<QueueJob> nextQueuedJob(const Subset& subset) const;
    // What the store keeps of a job: none for completed and cancelled jobs.
    std::optional<QueueJob> persistedJob(const QueueJob& job) const;

    // --- Operations ---
    QueueJob enqueue(QueueJobKind kind, std::string title, std::string subtitle, QUuid id);
    void cancelJob(const QUuid& id) override;
    void removeJob(const QUuid& id) override;
    void removeJobs(const std::set<QUuid>& ids) override;
    void removeUnlessRunning(const QUuid& id);
    // A failed job the user has reopened is marked so, in memory only; nothing for other jobs.
    void markReopened(const QUuid& id);
    // Offsets outside the list are ignored; the destination is held within 0 and the count.
    void moveJobs(const std::set<std::int64_t>& offsets, std::int64_t destination) override;
    void clearFinished() override;
    void retryRouting(const QUuid& id) override;
    // Opens only a folder that exists as a directory; anything else is logged, left alone and
    // told back. A folder the desktop took and then opened nothing for is logged and told by
    // revealFailed.
    std::optional<RevealFailure> revealOutput(const QUuid& id) override;
    void dismissCompletionSummary() override;
    void declineSessionSwitch() override;
    void persist();

    // --- The run (QueueEngine.cpp) ---
    void start() override { start(std::nullopt); }
    // Starts a run over these jobs (none: the whole queue) unless one is under way or none of
    // them is queued.
    void start(Subset subset);
    void startModule(SessionModule module) override;
    // Cancels the run and its running job; the run then ends as stopped.
    void stop() override;
    void approveSessionSwitch() override;
    // The job asked about runs without the files named, the run going on as it was.
    void leaveOutUnreadableFiles() override;
    // The job asked about fails before anything is imported, its message naming every file; the
    // run stays ended.
    void stopForUnreadableFiles() override;

private:
    // The body of a run: each queued job of the subset in turn, until none is left or the run
    // ends early. Never throws; every ending sets the summary and ends the processing state.
    QCoro::Task<void> runEngine(Subset subset, std::stop_token stop);
    // --- One job's turn of the run, in order ---
    // The questions asked before a job starts: an import's unreadable files, then a session
    // switch. False when the run ended at one of them (or was stopped, or the manager is gone).
    QCoro::Task<bool> askBeforeJob(const QueueJob& job, bool jobCancelled, sk::MonotonicInstant turnStart,
                                   std::stop_token stop);
    // The job marked running; the answer about its unreadable files, when one was given.
    std::optional<QueueUnreadableFiles> startJob(const QueueJob& job);
    // The job's task run to its end and the job settled by how it ended; false when that ends the
    // run (or the manager is gone).
    QCoro::Task<bool> runAndSettleJob(const QueueJob& job, std::optional<QueueUnreadableFiles> leavingOut,
                                      bool& jobCancelled, sk::MonotonicInstant turnStart);
    bool settleJob(const QueueJob& job, std::optional<QueueJobOutcome> outcome, std::exception_ptr error,
                   bool taskCancelled, bool& jobCancelled, sk::MonotonicInstant turnStart);
    // Whole seconds of the job's turn so far, as its report counts them.
    double secondsSince(sk::MonotonicInstant turnStart) const;
    void onProgress(const QUuid& id, const JobProgress& progress);
    void endRun(bool cancelled, std::int64_t waiting, bool over);
    // The end-of-run summary over the jobs the list shows finished; `cancelled`: the run was
    // stopped, or one of its jobs was (a cancelled job in the list says so too).
    std::string summaryOfList(bool cancelled, std::int64_t waiting, bool over) const;
    void finishProcessing();
    // Sends "session_processed" for a job that ended (and "first_value_reached" the first time
    // one completes); a job still queued or running sends nothing.
    void reportProcessed(const QueueJob& job, std::exception_ptr error, double seconds);

    void setJobs(std::vector<QueueJob> jobs);
    void setStatuses(std::map<QUuid, QueueJobStatus> statuses);
    void setStatus(const QUuid& id, QueueJobStatus status);
    void setIsProcessing(bool processing);
    void setActiveJobID(std::optional<QUuid> id);
    void setCompletionSummary(std::optional<std::string> summary);
    void setPendingSessionSwitch(std::optional<QueueSessionSwitch> request);
    void setPendingUnreadableFiles(std::optional<QueueUnreadableFiles> question);
    void clearSummaryUnlessProcessing();
    bool contains(const QUuid& id) const;
    bool isQueued(const QUuid& id) const;
    // Takes these jobs out of the list and their statuses out of the map, then writes.
    void removeAll(const std::set<QUuid>& ids);

    std::vector<QueueJob> jobs_;
    std::map<QUuid, QueueJobStatus> statuses_;
    bool isProcessing_ = false;
    std::optional<QUuid> activeJobID_;
    std::optional<std::string> completionSummary_;
    std::optional<QueueSessionSwitch> pendingSessionSwitch_;
    std::optional<QueueUnreadableFiles> pendingUnreadableFiles_;
    std::shared_ptr<QueueJobRunning> runner_;
    std::shared_ptr<QueueStoring> store_;
    std::shared_ptr<BackgroundPersister> persister_;
    DAWAutomation& automation_;
    sk::UserDefaults& defaults_;
    sk::Workspace& workspace_;
    sk::Clock& clock_;
    sk::TaskHandle<void> engineTask_;
    sk::TaskHandle<QueueJobOutcome> activeJobTask_;
    std::set<QUuid> userCancelledJobIDs_;
    std::set<QUuid> approvedSessionSwitches_;
    // The files each answered import goes without, until it runs; in memory only, so a job read
    // back from the store is asked about again.
    std::map<QUuid, QueueUnreadableFiles> leavingOut_;
    // Whether the run that ended at the standing question about unreadable files had a job
    // cancelled: stopping the job there still says so.
    bool cancelledAtUnreadableFiles_ = false;
    Subset lastRestriction_;
    sk::TaskHandle<void> retryTask_;
    // The completed job whose routing is being retried: stored as the completed job it is, not as
    // the running row it shows, so a restart never imports it again.
    std::optional<QUuid> retryingJobID_;
};

} // namespace quenda
