/*
 * Keeps the queue's state in plain members: the getters hand them out by reference, and each
 * publish replaces one of them whole before it signals, so a slot that reads back during the
 * signal finds the new value. Nothing is compared first, so publishing an equal value signals
 * again. The two pending questions have no publish method, so a subclass sets them through the
 * protected members.
 */
#pragma once

// A queue that runs nothing: it shows the jobs, statuses, processing flag and summary it is given
// (each publish sends its change signal), and its commands do nothing unless a subclass says
// otherwise. What the galleries show a queue through, and what screen tests fake one with.

#include <Quenda2/queue/QueueManaging.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

class HeldQueue : public QueueManaging {
public:
    using QueueManaging::QueueManaging;

    const std::vector<QueueJob>& jobs() const override { return jobs_; }
    const std::map<QUuid, QueueJobStatus>& statuses() const override { return statuses_; }
    bool isProcessing() const override { return processing_; }
    const std::optional<std::string>& completionSummary() const override { return summary_; }
    // Fixed, not worked out from the jobs: after publishing three queued jobs this still returns
    // 0. A subclass that shows counts or progress has to override these getters.
    std::int64_t queuedCount() const override { return 0; }
    double overallFraction() const override { return 0; }
    std::string statusLine() const override { return {}; }
    std::vector<std::pair<SessionModule, std::int64_t>> moduleCounts() const override { return {}; }
    bool offersRunChoice() const override { return false; }
    const std::optional<QueueSessionSwitch>& pendingSessionSwitch() const override { return pendingSwitch_; }
    const std::optional<QueueUnreadableFiles>& pendingUnreadableFiles() const override { return pendingFiles_; }
    void start() override {}
    void startModule(SessionModule) override {}
    void stop() override {}
    void cancelJob(const QUuid&) override {}
    void removeJob(const QUuid&) override {}
    void removeJobs(const std::set<QUuid>&) override {}
    void moveJobs(const std::set<std::int64_t>&, std::int64_t) override {}
    void clearFinished() override {}
    void retryRouting(const QUuid&) override {}
    // An empty result means that there is no failure to report.
    std::optional<RevealFailure> revealOutput(const QUuid&) override { return std::nullopt; }
    void dismissCompletionSummary() override {}
    void approveSessionSwitch() override {}
    void declineSessionSwitch() override {}
    void leaveOutUnreadableFiles() override {}
    void stopForUnreadableFiles() override {}

    void publishJobs(std::vector<QueueJob> jobs)
    {
        // Statuses are left alone, so ones for jobs no longer listed stay until the next
        // publishStatuses.
        jobs_ = std::move(jobs);
        emit jobsChanged();
    }
    void publishStatuses(std::map<QUuid, QueueJobStatus> statuses)
    {
        statuses_ = std::move(statuses);
        emit statusesChanged();
    }
    void publishProcessing(bool processing)
    {
        processing_ = processing;
        emit isProcessingChanged();
    }
    void publishSummary(std::optional<std::string> summary)
    {
        summary_ = std::move(summary);
        emit completionSummaryChanged();
    }

protected:
    std::vector<QueueJob> jobs_;
    std::map<QUuid, QueueJobStatus> statuses_;
    bool processing_ = false;
    std::optional<std::string> summary_;
    // Empty while no question is waiting for an answer.
    std::optional<QueueSessionSwitch> pendingSwitch_;
    std::optional<QueueUnreadableFiles> pendingFiles_;
};

} // namespace quenda
