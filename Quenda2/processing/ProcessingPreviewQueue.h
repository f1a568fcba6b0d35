#pragma once

// A queue held in memory for the queue screen's gallery, tests and benchmark: it changes its
// lists as QueueManager does (removing, moving, clearing, cancelling, starting and pausing)
// without running anything, and records every operation it is asked for.

#include <Quenda2/queue/HeldQueue.h>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda::processing {

class ProcessingPreviewQueue : public HeldQueue {
    Q_OBJECT

public:
    // One operation asked of the queue, with what it was given.
    struct Call {
        std::string operation; // "start", "stop", "cancelJob", "removeJob", "removeJobs", "moveJobs", ...
        std::vector<QUuid> ids{};
        std::vector<std::int64_t> offsets{};
        std::int64_t destination = 0;
    };

    using HeldQueue::HeldQueue;

    std::int64_t queuedCount() const override;
    double overallFraction() const override;
    std::string statusLine() const override;

    void start() override;
    void stop() override;
    void cancelJob(const QUuid& id) override;
    void removeJob(const QUuid& id) override;
    void removeJobs(const std::set<QUuid>& ids) override;
    void moveJobs(const std::set<std::int64_t>& offsets, std::int64_t destination) override;
    void clearFinished() override;
    void retryRouting(const QUuid& id) override;
    std::optional<RevealFailure> revealOutput(const QUuid& id) override;
    void dismissCompletionSummary() override;
    void approveSessionSwitch() override;
    void declineSessionSwitch() override;
    void leaveOutUnreadableFiles() override;
    void stopForUnreadableFiles() override;

    // One job's status replaced, told as the queue tells a progress update.
    void publishStatus(const QUuid& id, QueueJobStatus status);
    void publishSessionSwitch(std::optional<QueueSessionSwitch> request);
    void publishUnreadableFiles(std::optional<QueueUnreadableFiles> question);
    // Told as the queue tells a folder nothing opened after the desktop took it.
    void tellRevealFailed(const RevealFailure& failure);

    // The operations' names in the order they were asked for.
    std::vector<std::string> operations() const;
    std::vector<Call> calls;
    // What each reveal answers: none, as when the folder opened.
    std::optional<RevealFailure> revealAnswer;

private:
    bool isQueuedJob(const QUuid& id) const;
    void removeWhere(const std::set<QUuid>& ids);
};

} // namespace quenda::processing
