#pragma once

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>
#include <Quenda2/queue/QueueSessionSwitch.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/workspace/Workspace.h>

#include <QObject>
#include <QUuid>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

class BackgroundPersister;
class DAWAutomation;
class QueueJobRunning;
class QueueStoring;

// The one owner of the job queue: the ordered jobs, a status for each, and the run's published
// state. Lives on the main thread; observers are told on every assignment of a published field.
// A job without a status counts as queued everywhere. Every change of `jobs` is written through
// the shared persister; statuses live in memory only (a failed job keeps its message on disk).
class QueueManager : public QObject {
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
        sk::Workspace& workspace = sk::Workspace::shared();
        sk::Clock& clock = sk::systemClock();
    };

    // Loads the stored queue: a job with a failure message comes back failed with it, every
    // other job queued.
    explicit QueueManager(Services services, QObject* parent = nullptr);
    ~QueueManager() override;

    // --- Published state ---
    const std::vector<QueueJob>& jobs() const { return jobs_; }
    const std::map<QUuid, QueueJobStatus>& statuses() const { return statuses_; }
    bool isProcessing() const { return isProcessing_; }
    const std::optional<QUuid>& activeJobID() const { return activeJobID_; }
    const std::optional<std::string>& completionSummary() const { return completionSummary_; }
    const std::optional<QueueSessionSwitch>& pendingSessionSwitch() const { return pendingSessionSwitch_; }

    // --- Read from jobs and statuses on every call ---
    QueueJobStatus statusOf(const QUuid& id) const; // queued when it has none
    std::int64_t queuedCount() const;
    double overallFraction() const;
    std::string statusLine() const;
    std::vector<std::pair<SessionModule, std::int64_t>> moduleCounts() const;
    bool offersRunChoice() const { return false; }
    std::vector<QueueJob> queuedJobs() const;
    std::optional<QueueJob> nextQueuedJob(const Subset& subset) const;
    // What the store keeps of a job: none for completed and cancelled jobs.
    std::optional<QueueJob> persistedJob(const QueueJob& job) const;

    // --- Operations ---
    QueueJob enqueue(QueueJobKind kind, std::string title, std::string subtitle, QUuid id);
    void cancelJob(const QUuid& id);
    void removeJob(const QUuid& id);
    void removeJobs(const std::set<QUuid>& ids);
    void removeUnlessRunning(const QUuid& id);
    // Offsets outside the list are ignored; the destination is held within 0 and the count.
    void moveJobs(const std::set<std::int64_t>& offsets, std::int64_t destination);
    void clearFinished();
    void retryRouting(const QUuid& id);
    // Opens only a folder that exists as a directory; anything else is logged and left alone.
    void revealOutput(const QUuid& id);
    void dismissCompletionSummary();
    void declineSessionSwitch();
    void persist();

    // --- The run (QueueEngine.cpp) ---
    void start(Subset subset = std::nullopt);
    void stop();
    void approveSessionSwitch();

Q_SIGNALS:
    void jobsChanged();
    void statusesChanged();
    void isProcessingChanged();
    void activeJobIDChanged();
    void completionSummaryChanged();
    void pendingSessionSwitchChanged();

private:
    void setJobs(std::vector<QueueJob> jobs);
    void setStatuses(std::map<QUuid, QueueJobStatus> statuses);
    void setStatus(const QUuid& id, QueueJobStatus status);
    void setIsProcessing(bool processing);
    void setActiveJobID(std::optional<QUuid> id);
    void setCompletionSummary(std::optional<std::string> summary);
    void setPendingSessionSwitch(std::optional<QueueSessionSwitch> request);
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
    std::shared_ptr<QueueJobRunning> runner_;
    std::shared_ptr<QueueStoring> store_;
    std::shared_ptr<BackgroundPersister> persister_;
    DAWAutomation& automation_;
    sk::Workspace& workspace_;
    sk::Clock& clock_;
    sk::TaskHandle<void> engineTask_;
    sk::TaskHandle<QueueJobOutcome> activeJobTask_;
    std::set<QUuid> userCancelledJobIDs_;
    std::set<QUuid> approvedSessionSwitches_;
    Subset lastRestriction_;
    sk::TaskHandle<void> retryTask_;
};

} // namespace quenda
