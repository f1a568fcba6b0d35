#pragma once

// What the processing screen sees of the job queue: its published state, the counts and texts
// read from it, and the operations the screen offers. Observers are told through the signals on
// every assignment of a published field. Main thread only.

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>
#include <Quenda2/queue/QueueSessionSwitch.h>
#include <Quenda2/queue/QueueUnreadableFiles.h>

#include <QObject>
#include <QUuid>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

// A job's output folder that could not be shown: the screen says so and gives its path to copy.
struct RevealFailure {
    enum class Reason {
        notAFolder, // nothing there, or not a folder: never handed to the desktop
        notOpened,  // the desktop opened nothing for it
    };
    Reason reason = Reason::notOpened;
    std::filesystem::path folder;

    bool operator==(const RevealFailure&) const = default;
};

class QueueManaging : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~QueueManaging() override = default;

    virtual const std::vector<QueueJob>& jobs() const = 0;
    virtual const std::map<QUuid, QueueJobStatus>& statuses() const = 0;
    virtual bool isProcessing() const = 0;
    virtual const std::optional<std::string>& completionSummary() const = 0;
    virtual std::int64_t queuedCount() const = 0;
    virtual double overallFraction() const = 0;
    virtual std::string statusLine() const = 0;
    virtual std::vector<std::pair<SessionModule, std::int64_t>> moduleCounts() const = 0;
    virtual bool offersRunChoice() const = 0;
    virtual const std::optional<QueueSessionSwitch>& pendingSessionSwitch() const = 0;
    virtual const std::optional<QueueUnreadableFiles>& pendingUnreadableFiles() const = 0;

    // Runs every queued job.
    virtual void start() = 0;
    // Runs the queued jobs of one module; nothing starts when it has none.
    virtual void startModule(SessionModule module) = 0;
    virtual void stop() = 0;
    virtual void cancelJob(const QUuid& id) = 0;
    virtual void removeJob(const QUuid& id) = 0;
    virtual void removeJobs(const std::set<QUuid>& ids) = 0;
    virtual void moveJobs(const std::set<std::int64_t>& offsets, std::int64_t destination) = 0;
    virtual void clearFinished() = 0;
    virtual void retryRouting(const QUuid& id) = 0;
    // Opens the job's output folder; what kept it from being shown, when something did (none
    // when it was handed to the desktop, or when the job has no output folder). When nothing then
    // opened a folder that was handed over, revealFailed tells it later.
    virtual std::optional<RevealFailure> revealOutput(const QUuid& id) = 0;
    virtual void dismissCompletionSummary() = 0;
    virtual void approveSessionSwitch() = 0;
    virtual void declineSessionSwitch() = 0;
    // The answers to the files question: import the rest without them, or stop the job.
    virtual void leaveOutUnreadableFiles() = 0;
    virtual void stopForUnreadableFiles() = 0;

Q_SIGNALS:
    void jobsChanged();
    void statusesChanged();
    void isProcessingChanged();
    void activeJobIDChanged();
    void completionSummaryChanged();
    void pendingSessionSwitchChanged();
    void pendingUnreadableFilesChanged();
    // A reveal that was handed to the desktop, whose folder no program then opened.
    void revealFailed(const quenda::RevealFailure& failure);
};

} // namespace quenda
