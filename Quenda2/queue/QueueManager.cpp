/*
 * Keeps the ordered job list and a status map keyed by job id, and carries out the edits the
 * screen asks for. An edit goes through a setter that assigns the field and emits its signal;
 * edits that change what is stored then call persist(), which hands a filtered snapshot of the
 * list to the persister. Counts and texts are worked out on each call by QueueRules, so there is
 * no cached total to keep in step. A routing retry runs as a coroutine that borrows the row of a
 * completed job, shows it running and puts a completed status back at the end.
 */
#include <Quenda2/queue/QueueManager.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/queue/QueueJobPlan.h>
#include <Quenda2/queue/QueueRules.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/QueueStoring.h>

#include <SystemKit/logging/Logger.h>

#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace quenda {

using sk::log::priv;
using sk::log::pub;

namespace {

// One failed track gives "Retrying routing (1 track)…", three give "Retrying routing (3 tracks)…".
std::string retryDetail(std::size_t failedCount)
{
    return "Retrying routing (" + std::to_string(failedCount) + " track" + (failedCount == 1 ? "" : "s") + ")…";
}

} // namespace

// The runner, store and persister are shared, but the automation, defaults, workspace and clock
// are kept as plain references and must outlive the manager. The store is read at once, so it must
// not be null.
QueueManager::QueueManager(Services services, QObject* parent)
    : QueueManaging(parent)
    , runner_(std::move(services.runner))
    , store_(std::move(services.store))
    , persister_(std::move(services.persister))
    , automation_(services.automation)
    , defaults_(services.defaults)
    , workspace_(services.workspace)
    , clock_(services.clock)
{
    jobs_ = store_->load();
    // Statuses are filled in directly, not through setStatus, so loading emits no signal.
    for (const QueueJob& job : jobs_) {
        statuses_[job.id] = job.failureMessage ? QueueJobStatus::failed(*job.failureMessage) : QueueJobStatus::queued();
    }
}

QueueManager::~QueueManager() = default;

// --- Derived values ---

QueueJobStatus QueueManager::statusOf(const QUuid& id) const
{
    return QueueRules::statusOf(statuses_, id);
}

bool QueueManager::contains(const QUuid& id) const
{
    return std::any_of(jobs_.begin(), jobs_.end(), [&id](const QueueJob& job) { return job.id == id; });
}

// An id that is in neither the list nor the map also reads as queued. Code that starts from an id,
// not from a job in the list, has to ask contains() as well.
bool QueueManager::isQueued(const QUuid& id) const
{
    return statusOf(id).is<QueueJobStatus::Queued>();
}

std::int64_t QueueManager::queuedCount() const
{
    return QueueRules::queuedCount(jobs_, statuses_);
}

double QueueManager::overallFraction() const
{
    return QueueRules::overallFraction(jobs_, statuses_);
}

std::string QueueManager::statusLine() const
{
    return QueueRules::statusLine(jobs_, statuses_, isProcessing_);
}

std::vector<QueueJob> QueueManager::queuedJobs() const
{
    std::vector<QueueJob> queued;
    std::copy_if(jobs_.begin(), jobs_.end(), std::back_inserter(queued),
                 [this](const QueueJob& job) { return isQueued(job.id); });
    return queued;
}

// Modules come out in the order their first queued job has in the list: queued jobs of modules A,
// B, A give (A, 2), (B, 1). Running and finished jobs are not counted.
std::vector<std::pair<SessionModule, std::int64_t>> QueueManager::moduleCounts() const
{
    std::vector<std::pair<SessionModule, std::int64_t>> counts;
    for (const QueueJob& job : queuedJobs()) {
        const SessionModule module = job.module();
        const auto found =
            std::find_if(counts.begin(), counts.end(), [module](const auto& entry) { return entry.first == module; });
        if (found == counts.end()) {
            counts.emplace_back(module, 1);
        } else {
            ++found->second;
        }
    }
    return counts;
}

// Without a subset every queued job qualifies; an empty set is a different thing and matches none.
// The list is read afresh on each call, so a reorder between two calls changes which job comes
// next.
std::optional<QueueJob> QueueManager::nextQueuedJob(const Subset& subset) const
{
    for (const QueueJob& job : jobs_) {
        if (isQueued(job.id) && (!subset || subset->contains(job.id))) {
            return job;
        }
    }
    return std::nullopt;
}

std::optional<QueueJob> QueueManager::persistedJob(const QueueJob& job) const
{
    // This has to come before the status checks: a job being retried shows as running and would
    // otherwise fall through to the last return and be stored.
    if (retryingJobID_ == job.id) {
        return std::nullopt;
    }
    const QueueJobStatus status = statusOf(job.id);
    if (const auto* failed = status.as<QueueJobStatus::Failed>()) {
        QueueJob stored = job;
        stored.failureMessage = failed->message;
        return stored;
    }
    if (status.is<QueueJobStatus::Completed>() || status.is<QueueJobStatus::Cancelled>()) {
        return std::nullopt;
    }
    // Queued and running jobs end up here. A running job stored without a failure message loads as
    // queued, so one cut off by an exit waits for its turn again.
    return job;
}

// --- Operations ---

QueueJob QueueManager::enqueue(QueueJobKind kind, std::string title, std::string subtitle, QUuid id)
{
    QueueJob job{id, std::move(title), std::move(subtitle), std::move(kind), clock_.now(), std::nullopt};
    std::vector<QueueJob> next = jobs_;
    next.push_back(job);
    // Observers of this signal may look up the new job before its status is set; the missing entry
    // reads as queued, so they see the same answer either way.
    setJobs(std::move(next));
    setStatus(job.id, QueueJobStatus::queued());
    persist();
    clearSummaryUnlessProcessing();
    return job;
}

// The snapshot is built here and moved into the task together with a shared pointer to the store.
// The write therefore touches neither the live list nor the manager, whenever the persister gets
// to it.
void QueueManager::persist()
{
    std::vector<QueueJob> snapshot;
    snapshot.reserve(jobs_.size());
    for (const QueueJob& job : jobs_) {
        if (std::optional<QueueJob> stored = persistedJob(job)) {
            snapshot.push_back(std::move(*stored));
        }
    }
    persister_->enqueue([store = store_, snapshot = std::move(snapshot)] { store->save(snapshot); });
}

void QueueManager::cancelJob(const QUuid& id)
{
    // A job under routing retry shows as running too, but the retry does not set the active id, so
    // the status alone would not be enough.
    if (activeJobID_ != id || !statusOf(id).is<QueueJobStatus::Running>()) {
        return;
    }
    // Noted before the cancel, so that code reacting to the cancellation already finds the id
    // here. The status is not changed by this method.
    userCancelledJobIDs_.insert(id);
    activeJobTask_.cancel();
}

// Does no checking of its own: the callers decide which jobs may go. Even an empty set emits both
// signals, queues a write and clears the summary outside a run.
void QueueManager::removeAll(const std::set<QUuid>& ids)
{
    std::vector<QueueJob> kept;
    std::copy_if(jobs_.begin(), jobs_.end(), std::back_inserter(kept),
                 [&ids](const QueueJob& job) { return !ids.contains(job.id); });
    setJobs(std::move(kept));
    std::map<QUuid, QueueJobStatus> statuses = statuses_;
    std::erase_if(statuses, [&ids](const auto& entry) { return ids.contains(entry.first); });
    setStatuses(std::move(statuses));
    // What was kept per job goes with it: the answer about unreadable files, and the question
    // itself if it is still standing for a removed job.
    std::erase_if(leavingOut_, [&ids](const auto& entry) { return ids.contains(entry.first); });
    if (pendingUnreadableFiles_ && ids.contains(pendingUnreadableFiles_->jobID)) {
        setPendingUnreadableFiles(std::nullopt);
    }
    persist();
    clearSummaryUnlessProcessing();
}

// An id that is not in the list removes nothing and writes nothing: there is no job to take out.
void QueueManager::removeJob(const QUuid& id)
{
    if (contains(id) && isQueued(id)) {
        removeAll({id});
    }
}

// Ids that are unknown, running or finished are passed over, and the queued ones still go. When
// none is left, nothing is signalled or written.
void QueueManager::removeJobs(const std::set<QUuid>& ids)
{
    std::set<QUuid> queued;
    std::copy_if(ids.begin(), ids.end(), std::inserter(queued, queued.end()),
                 [this](const QUuid& id) { return contains(id) && isQueued(id); });
    if (!queued.empty()) {
        removeAll(queued);
    }
}

// Finished jobs may go as well as queued ones. A job whose routing is being retried counts as
// running and stays.
void QueueManager::removeUnlessRunning(const QUuid& id)
{
    if (contains(id) && !statusOf(id).is<QueueJobStatus::Running>()) {
        removeAll({id});
    }
}

void QueueManager::markReopened(const QUuid& id)
{
    if (!contains(id)) {
        return;
    }
    const QueueJobStatus status = statusOf(id);
    const auto* failed = status.as<QueueJobStatus::Failed>();
    // A job already marked returns here, so a second call emits no signal.
    if (failed == nullptr || failed->reopened) {
        return;
    }
    QueueJobStatus::Failed marked = *failed;
    marked.reopened = true;
    setStatus(id, QueueJobStatus{std::move(marked)});
}

// The destination is a gap in the list as it stands before anything is taken out. With A B C D,
// offsets {0, 2} and destination 3, A and C are taken and B D kept; both offsets lie before 3, so
// the block goes in at 3 - 2 = 1, giving B A C D.
void QueueManager::moveJobs(const std::set<std::int64_t>& offsets, std::int64_t destination)
{
    const auto count = static_cast<std::int64_t>(jobs_.size());
    std::set<std::int64_t> valid;
    std::copy_if(offsets.begin(), offsets.end(), std::inserter(valid, valid.end()),
                 [count](std::int64_t offset) { return offset >= 0 && offset < count; });
    if (valid.empty()) {
        return;
    }
    destination = std::clamp<std::int64_t>(destination, 0, count);

    std::vector<QueueJob> taken;
    std::vector<QueueJob> kept;
    // One pass in ascending order keeps the relative order within both the moved and the remaining
    // jobs.
    for (std::int64_t offset = 0; offset < count; ++offset) {
        (valid.contains(offset) ? taken : kept).push_back(jobs_[static_cast<std::size_t>(offset)]);
    }
    const auto before = std::count_if(valid.begin(), valid.end(), [destination](auto o) { return o < destination; });
    const auto index = std::clamp<std::int64_t>(destination - before, 0, static_cast<std::int64_t>(kept.size()));
    kept.insert(kept.begin() + index, taken.begin(), taken.end());
    setJobs(std::move(kept));
    persist();
}

// Goes by the status map, so a completed job under retry, shown as running, is not swept away.
void QueueManager::clearFinished()
{
    std::set<QUuid> finished;
    for (const auto& [id, status] : statuses_) {
        if (QueueRules::isFinished(status)) {
            finished.insert(id);
        }
    }
    removeAll(finished);
}

void QueueManager::retryRouting(const QUuid& id)
{
    // One retry at a time, and none beside a run.
    if (!engineTask_.isEmpty() || !retryTask_.isEmpty()) {
        return;
    }
    // Only a completed job with an automation outcome that still lists failed assignments passes.
    // An unknown id, another status or another kind of outcome ends here without a signal.
    const auto found = statuses_.find(id);
    const auto* completed = found == statuses_.end() ? nullptr : found->second.as<QueueJobStatus::Completed>();
    const auto* outcome = completed ? std::get_if<AutomationOutcome>(&completed->outcome.value) : nullptr;
    if (!outcome || outcome->failedRouteAssignments.empty()) {
        return;
    }
    // A copy: the status that holds the outcome is replaced just below.
    AutomationOutcome before = *outcome;
    // Set before the status, because setStatus emits and a persist() called by an observer must
    // already see the retry mark.
    retryingJobID_ = id;
    setStatus(id, QueueJobStatus::running(JobProgress{0, retryDetail(before.failedRouteAssignments.size()), {}}));

    // The manager may be gone when the rerun returns, hence the QPointer. The captured runner is
    // not called; holding it keeps it alive while the coroutine uses the automation, which belongs
    // to its session manager.
    retryTask_ = sk::TaskHandle<void>::start(
        this,
        [self = QPointer<QueueManager>(this), &automation = automation_, runner = runner_, id,
         before = std::move(before)](std::stop_token) -> QCoro::Task<void> {
            QueueJobStatus after = QueueJobStatus::completed(QueueJobOutcome::importJob(before));
            try {
                RoutingRetryResult result = co_await automation.rerunRoutingPass(before.failedRouteAssignments);
                after = QueueJobStatus::completed(QueueJobOutcome::importJob(
                    before.merging(std::move(result.routingFailures), std::move(result.failedRouteAssignments))));
            } catch (...) {
                // The rerun reports its failures in its result; should it throw anyway, the job
                // goes back to what it showed before instead of staying "running" for good.
            }
            // Checked after the await and before any member is touched; up to here the coroutine
            // works on its own captures and locals only.
            if (!self) {
                co_return;
            }
            // No signal goes out between dropping the mark and setting the completed status, so no
            // snapshot can catch the row as running without its mark.
            self->retryingJobID_.reset();
            self->setStatus(id, std::move(after));
            self->persist();
            // Emptied last: until then a further retry is turned away, even one asked for by an
            // observer of the status change.
            self->retryTask_ = {};
        });
}

// No value covers three cases: the job is unknown, it has no output folder, or the desktop took
// the folder.
std::optional<RevealFailure> QueueManager::revealOutput(const QUuid& id)
{
    static const sk::log::Logger& logger = generalLogger();
    const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&id](const QueueJob& j) { return j.id == id; });
    if (job == jobs_.end()) {
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> folder = outputFolder(*job);
    if (!folder) {
        return std::nullopt;
    }
    // The folder comes from stored settings and may never have been made; handing a file, or a
    // path that is not there, to the desktop could open or run whatever lies at it.
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as not
    // a folder.
    if (!std::filesystem::is_directory(*folder, error)) {
        logger.notice("QueueManager: output folder is not an existing directory, not revealed: ",
                      priv(folder->string()));
        return RevealFailure{RevealFailure::Reason::notAFolder, *folder};
    }
    // The desktop learns only afterwards whether a program opened the folder.
    const auto outcome = [self = QPointer<QueueManager>(this), folder = *folder](std::optional<std::string> failure) {
        if (!failure) {
            return;
        }
        logger.notice("QueueManager: nothing opened the output folder: ", priv(folder.string()), ": ", pub(*failure));
        // The answer can arrive after the manager is destroyed. The log line is written
        // regardless, the signal only while there is an object to emit it.
        if (self) {
            Q_EMIT self->revealFailed(RevealFailure{RevealFailure::Reason::notOpened, folder});
        }
    };
    // A refusal known at once is returned to the caller, a later one arrives through the callback.
    if (!workspace_.openFolder(*folder, outcome)) {
        logger.notice("QueueManager: the desktop did not open the output folder: ", priv(folder->string()));
        return RevealFailure{RevealFailure::Reason::notOpened, *folder};
    }
    return std::nullopt;
}

void QueueManager::dismissCompletionSummary()
{
    setCompletionSummary(std::nullopt);
}

void QueueManager::declineSessionSwitch()
{
    setPendingSessionSwitch(std::nullopt);
}

// --- Published fields ---

void QueueManager::clearSummaryUnlessProcessing()
{
    if (!isProcessing_) {
        setCompletionSummary(std::nullopt);
    }
}

// The setters assign first and emit second, so a slot reads the new value. They do not compare
// with the old one: setting an equal value signals again.
void QueueManager::setJobs(std::vector<QueueJob> jobs)
{
    jobs_ = std::move(jobs);
    Q_EMIT jobsChanged();
}

void QueueManager::setStatuses(std::map<QUuid, QueueJobStatus> statuses)
{
    statuses_ = std::move(statuses);
    Q_EMIT statusesChanged();
}

void QueueManager::setStatus(const QUuid& id, QueueJobStatus status)
{
    // Replaces the old status in place, so a pointer obtained from it through as<>() must not be
    // used afterwards.
    statuses_.insert_or_assign(id, std::move(status));
    Q_EMIT statusesChanged();
}

void QueueManager::setIsProcessing(bool processing)
{
    isProcessing_ = processing;
    Q_EMIT isProcessingChanged();
}

void QueueManager::setActiveJobID(std::optional<QUuid> id)
{
    activeJobID_ = id;
    Q_EMIT activeJobIDChanged();
}

void QueueManager::setCompletionSummary(std::optional<std::string> summary)
{
    completionSummary_ = std::move(summary);
    Q_EMIT completionSummaryChanged();
}

void QueueManager::setPendingSessionSwitch(std::optional<QueueSessionSwitch> request)
{
    pendingSessionSwitch_ = std::move(request);
    Q_EMIT pendingSessionSwitchChanged();
}

void QueueManager::setPendingUnreadableFiles(std::optional<QueueUnreadableFiles> question)
{
    pendingUnreadableFiles_ = std::move(question);
    Q_EMIT pendingUnreadableFilesChanged();
}

} // namespace quenda
