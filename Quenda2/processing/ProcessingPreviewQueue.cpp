/*
 * Acts out the queue's operations on lists held in memory: each operation first adds itself to
 * `calls`, then edits the jobs, the statuses or a pending question and emits the matching signal,
 * so a bound screen follows. Nothing here moves a job on to running or completed by itself; that
 * is left to whoever publishes statuses. Counts, the fraction and the status line are worked out
 * by QueueRules from the same lists when asked for. Accepting either question goes on through
 * start(), which records a second call.
 */
#include <Quenda2/processing/ProcessingPreviewQueue.h>

#include <Quenda2/queue/QueueRules.h>

#include <algorithm>

namespace quenda::processing {

namespace {

// The ids come out in the set's sorted order, not in the order they were selected.
std::vector<QUuid> previewQueueIDs(const std::set<QUuid>& ids)
{
    return {ids.begin(), ids.end()};
}

} // namespace

bool ProcessingPreviewQueue::isQueuedJob(const QUuid& id) const
{
    return QueueRules::statusOf(statuses_, id).is<QueueJobStatus::Queued>();
}

std::int64_t ProcessingPreviewQueue::queuedCount() const
{
    return QueueRules::queuedCount(jobs_, statuses_);
}

double ProcessingPreviewQueue::overallFraction() const
{
    return QueueRules::overallFraction(jobs_, statuses_);
}

std::string ProcessingPreviewQueue::statusLine() const
{
    return QueueRules::statusLine(jobs_, statuses_, processing_);
}

// The call is recorded even when it changes nothing, as when the queue already runs or no job is
// queued.
void ProcessingPreviewQueue::start()
{
    calls.push_back({"start"});
    if (processing_ || queuedCount() == 0) {
        return;
    }
    // The old question and the old summary go before the processing flag goes up, so whoever
    // listens for the flag finds neither.
    pendingSwitch_.reset();
    emit pendingSessionSwitchChanged();
    publishSummary(std::nullopt);
    publishProcessing(true);
}

void ProcessingPreviewQueue::stop()
{
    calls.push_back({"stop"});
    publishProcessing(false);
}

// Only a running job changes; for a queued, finished or unknown id the call is recorded and no
// signal follows.
void ProcessingPreviewQueue::cancelJob(const QUuid& id)
{
    calls.push_back({"cancelJob", {id}});
    const auto found = statuses_.find(id);
    if (found != statuses_.end() && found->second.is<QueueJobStatus::Running>()) {
        found->second = QueueJobStatus::cancelled();
        emit statusesChanged();
    }
}

void ProcessingPreviewQueue::removeWhere(const std::set<QUuid>& ids)
{
    // The queued ids are picked out before anything is erased, because isQueuedJob reads the very
    // statuses erased below. Running and finished jobs stay.
    std::set<QUuid> removable;
    for (const QUuid& id : ids) {
        if (isQueuedJob(id)) {
            removable.insert(id);
        }
    }
    std::erase_if(jobs_, [&removable](const QueueJob& job) { return removable.contains(job.id); });
    for (const QUuid& id : removable) {
        statuses_.erase(id);
    }
    // Both lists are already changed when the first signal goes out, so a listener never sees a
    // removed job's status without its job. The signals follow even if nothing was removable.
    emit jobsChanged();
    emit statusesChanged();
    if (!processing_) {
        publishSummary(std::nullopt);
    }
}

void ProcessingPreviewQueue::removeJob(const QUuid& id)
{
    calls.push_back({"removeJob", {id}});
    // Checked here as well, so that a refused id emits nothing, unlike removeJobs.
    if (isQueuedJob(id)) {
        removeWhere({id});
    }
}

void ProcessingPreviewQueue::removeJobs(const std::set<QUuid>& ids)
{
    calls.push_back({"removeJobs", previewQueueIDs(ids)});
    removeWhere(ids);
}

// The destination counts places in the list before the move, so each taken job in front of it
// brings the landing place down by one. With A B C D, offset 1 and destination 3: B is taken, A C
// D are left, `below` is 1, and B goes in at 2, giving A C B D. Several taken jobs keep their
// order among themselves.
void ProcessingPreviewQueue::moveJobs(const std::set<std::int64_t>& offsets, std::int64_t destination)
{
    calls.push_back({"moveJobs", {}, {offsets.begin(), offsets.end()}, destination});
    std::vector<QueueJob> taken;
    std::vector<QueueJob> left;
    std::int64_t below = 0;
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
        const auto offset = static_cast<std::int64_t>(i);
        if (offsets.contains(offset)) {
            taken.push_back(jobs_[i]);
            below += offset < destination ? 1 : 0;
        } else {
            left.push_back(jobs_[i]);
        }
    }
    // A destination below zero or past the end lands at that end of the list.
    const std::int64_t at = std::clamp<std::int64_t>(destination - below, 0, static_cast<std::int64_t>(left.size()));
    left.insert(left.begin() + at, taken.begin(), taken.end());
    jobs_ = std::move(left);
    emit jobsChanged();
}

void ProcessingPreviewQueue::clearFinished()
{
    calls.push_back({"clearFinished"});
    // The status is erased inside the test, which works because erase_if asks once for each job:
    // asked again, the job would have no entry and be kept.
    std::erase_if(jobs_, [this](const QueueJob& job) {
        const auto found = statuses_.find(job.id);
        if (found == statuses_.end() || !QueueRules::isFinished(found->second)) {
            return false;
        }
        statuses_.erase(found);
        return true;
    });
    emit jobsChanged();
    emit statusesChanged();
    if (!processing_) {
        publishSummary(std::nullopt);
    }
}

void ProcessingPreviewQueue::retryRouting(const QUuid& id)
{
    calls.push_back({"retryRouting", {id}});
}

std::optional<RevealFailure> ProcessingPreviewQueue::revealOutput(const QUuid& id)
{
    calls.push_back({"revealOutput", {id}});
    return revealAnswer;
}

void ProcessingPreviewQueue::dismissCompletionSummary()
{
    calls.push_back({"dismissCompletionSummary"});
    publishSummary(std::nullopt);
}

// The question is taken down before start(), and without a pending one only the call is recorded.
void ProcessingPreviewQueue::approveSessionSwitch()
{
    calls.push_back({"approveSessionSwitch"});
    if (!pendingSwitch_) {
        return;
    }
    publishSessionSwitch(std::nullopt);
    start();
}

void ProcessingPreviewQueue::declineSessionSwitch()
{
    calls.push_back({"declineSessionSwitch"});
    publishSessionSwitch(std::nullopt);
}

void ProcessingPreviewQueue::leaveOutUnreadableFiles()
{
    calls.push_back({"leaveOutUnreadableFiles"});
    if (!pendingFiles_) {
        return;
    }
    publishUnreadableFiles(std::nullopt);
    start();
}

void ProcessingPreviewQueue::stopForUnreadableFiles()
{
    calls.push_back({"stopForUnreadableFiles"});
    publishUnreadableFiles(std::nullopt);
}

// Adds an entry if the id has none, and leaves no trace in `calls`.
void ProcessingPreviewQueue::publishStatus(const QUuid& id, QueueJobStatus status)
{
    statuses_[id] = std::move(status);
    emit statusesChanged();
}

void ProcessingPreviewQueue::publishSessionSwitch(std::optional<QueueSessionSwitch> request)
{
    pendingSwitch_ = std::move(request);
    emit pendingSessionSwitchChanged();
}

void ProcessingPreviewQueue::publishUnreadableFiles(std::optional<QueueUnreadableFiles> question)
{
    pendingFiles_ = std::move(question);
    emit pendingUnreadableFilesChanged();
}

void ProcessingPreviewQueue::tellRevealFailed(const RevealFailure& failure)
{
    emit revealFailed(failure);
}

std::vector<std::string> ProcessingPreviewQueue::operations() const
{
    std::vector<std::string> names;
    names.reserve(calls.size());
    for (const ProcessingPreviewQueue::Call& call : calls) {
        names.push_back(call.operation);
    }
    return names;
}

} // namespace quenda::processing
