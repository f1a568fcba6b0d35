#include <Quenda2/queue/QueueManager.h>

// The run of the queue: starting and stopping it, the engine that takes the queued jobs one at a
// time through the runner, the questions asked before a job (a session switch, an import's
// unreadable files) and their answers, and the end-of-run summary.

#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/ImportedFiles.h>
#include <Quenda2/session/QueueErrorMessage.h>
#include <Quenda2/queue/QueueJobInterruption.h>
#include <Quenda2/queue/QueueJobRunning.h>
#include <Quenda2/queue/QueueRules.h>
#include <Quenda2/queue/SessionProcessedProperties.h>

#include <analytics/capture/Analytics.h>
#include <analytics/events/AnalyticsEvent.h>
#include <analytics/milestones/FirstValueMilestone.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

namespace {

JobProgress firstProgress()
{
    return JobProgress{0, "Starting\u2026", {}};
}

// A copy of the error when it is an E: whether a rethrow hands out the stored object or a copy
// of it is the library's choice, so no reference to it is kept.
template <class E> std::optional<E> thrownAs(const std::exception_ptr& error)
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const E& matched) {
        return matched;
    } catch (...) {
        return std::nullopt;
    }
}

// The queue's jobs with the instruments of job `id` whose files were imported marked processed, and
// those whose files a call cut off may have imported marked as such, so that the job reopened holds
// only what is not in its session yet and looks for the others first; none when nothing changes.
std::optional<std::vector<QueueJob>> markingImported(const std::vector<QueueJob>& jobs, const QUuid& id,
                                                     const std::exception_ptr& ending)
{
    const std::vector<std::string> imported = importedFilesOf(ending);
    const std::vector<std::string> mayHaveBeen = mayHaveBeenImportedFilesOf(ending);
    if (imported.empty() && mayHaveBeen.empty()) {
        return std::nullopt;
    }
    const auto counted = [](const std::vector<std::string>& files) {
        std::map<std::string, std::size_t> left;
        for (const std::string& file : files) {
            ++left[file];
        }
        return left;
    };
    std::map<std::string, std::size_t> importedLeft = counted(imported);
    std::map<std::string, std::size_t> mayHaveBeenLeft = counted(mayHaveBeen);
    const auto take = [](std::map<std::string, std::size_t>& left, const std::string& file) {
        const auto found = left.find(file);
        if (found == left.end() || found->second == 0) {
            return false;
        }
        --found->second;
        return true;
    };
    std::vector<QueueJob> marked = jobs;
    bool changed = false;
    for (QueueJob& job : marked) {
        auto* payload = job.id == id ? std::get_if<ImportJobPayload>(&job.kind.value) : nullptr;
        if (!payload) {
            continue;
        }
        for (Instrument& instrument : payload->data.tracks) {
            if (instrument.processed) {
                continue;
            }
            if (take(importedLeft, instrument.filePath)) {
                instrument.processed = true;
                instrument.mayHaveBeenImported = false;
                changed = true;
            } else if (!instrument.mayHaveBeenImported && take(mayHaveBeenLeft, instrument.filePath)) {
                instrument.mayHaveBeenImported = true;
                changed = true;
            }
        }
    }
    return changed ? std::optional(std::move(marked)) : std::nullopt;
}

} // namespace

void QueueManager::start(Subset subset)
{
    if (!engineTask_.isEmpty() || !nextQueuedJob(subset)) {
        return;
    }
    lastRestriction_ = subset;
    setIsProcessing(true);
    setCompletionSummary(std::nullopt);
    setPendingSessionSwitch(std::nullopt);
    setPendingUnreadableFiles(std::nullopt);
    engineTask_ = sk::TaskHandle<void>::start(
        [self = QPointer<QueueManager>(this), subset = std::move(subset)](std::stop_token stop) -> QCoro::Task<void> {
            if (!self) {
                co_return;
            }
            co_await self->runEngine(subset, stop);
        });
}

void QueueManager::startModule(SessionModule module)
{
    std::set<QUuid> ids;
    for (const QueueJob& job : queuedJobs()) {
        if (job.module() == module) {
            ids.insert(job.id);
        }
    }
    start(Subset(std::move(ids)));
}

void QueueManager::stop()
{
    engineTask_.cancel();
    activeJobTask_.cancel();
}

void QueueManager::approveSessionSwitch()
{
    if (!pendingSessionSwitch_) {
        return;
    }
    approvedSessionSwitches_.insert(pendingSessionSwitch_->jobID);
    setPendingSessionSwitch(std::nullopt);
    start(lastRestriction_);
}

void QueueManager::leaveOutUnreadableFiles()
{
    if (!pendingUnreadableFiles_) {
        return;
    }
    const QUuid id = pendingUnreadableFiles_->jobID;
    leavingOut_.insert_or_assign(id, std::move(*pendingUnreadableFiles_));
    setPendingUnreadableFiles(std::nullopt);
    start(lastRestriction_);
}

void QueueManager::stopForUnreadableFiles()
{
    if (!pendingUnreadableFiles_) {
        return;
    }
    const QueueUnreadableFiles asked = std::move(*pendingUnreadableFiles_);
    setPendingUnreadableFiles(std::nullopt);
    const auto job =
        std::find_if(jobs_.begin(), jobs_.end(), [&asked](const QueueJob& j) { return j.id == asked.jobID; });
    if (job == jobs_.end() || !isQueued(asked.jobID) || isProcessing_) {
        return;
    }
    const QueueJob stopped = *job;
    const std::string message = asked.stopMessage();
    setStatus(stopped.id, QueueJobStatus::failed(message));
    persist();
    reportProcessed(stopped, std::make_exception_ptr(CoreError::automationFailed(message)), 0);
    // The run ended at the question; its summary now counts the job as failed beside the jobs
    // the list already shows finished.
    const std::int64_t waiting = queuedCount();
    setCompletionSummary(summaryOfList(cancelledAtUnreadableFiles_, waiting, waiting == 0));
}

QCoro::Task<void> QueueManager::runEngine(Subset subset, std::stop_token stop)
{
    // The manager's teardown cancels nothing: a run that outlives it stops at its next resumption.
    std::optional<QueueJob> job = nextQueuedJob(subset);
    if (!job) {
        setCompletionSummary(summaryOfList(false, 0, true));
        finishProcessing();
        co_return;
    }

    bool jobCancelled = false; // a job the user stopped on its own, the run going on
    while (job) {
        const sk::MonotonicInstant turnStart = clock_.monotonicNow();
        if (stop.stop_requested()) {
            reportProcessed(*job, nullptr, secondsSince(turnStart));
            endRun(true, 0, true);
            co_return;
        }
        auto asking = askBeforeJob(*job, jobCancelled, turnStart, stop);
        const bool mayStart = co_await std::move(asking);
        if (!mayStart) {
            co_return;
        }
        std::optional<QueueUnreadableFiles> leavingOut = startJob(*job);
        auto running = runAndSettleJob(*job, std::move(leavingOut), jobCancelled, turnStart);
        const bool runGoesOn = co_await std::move(running);
        if (!runGoesOn) {
            co_return;
        }
        job = nextQueuedJob(subset);
    }
    endRun(jobCancelled, 0, true);
}

double QueueManager::secondsSince(sk::MonotonicInstant turnStart) const
{
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(clock_.monotonicNow() - turnStart).count());
}

QCoro::Task<bool> QueueManager::askBeforeJob(const QueueJob& job, bool jobCancelled, sk::MonotonicInstant turnStart,
                                             std::stop_token stop)
{
    const QPointer<QueueManager> self(this);
    // Only an import brings files of its own; once answered, the answer holds until the job runs
    // (a session switch may still be asked about in between).
    if (job.module() == SessionModule::import_ && !leavingOut_.contains(job.id)) {
        const std::shared_ptr<QueueJobRunning> runner = runner_;
        QCoro::Task<std::optional<QueueUnreadableFiles>> looking = runner->unreadableFiles(job);
        std::optional<QueueUnreadableFiles> unreadable = co_await std::move(looking);
        if (!self) {
            co_return false;
        }
        if (stop.stop_requested()) {
            reportProcessed(job, nullptr, secondsSince(turnStart));
            endRun(true, 0, true);
            co_return false;
        }
        if (unreadable) {
            cancelledAtUnreadableFiles_ = jobCancelled;
            setPendingUnreadableFiles(std::move(unreadable));
            reportProcessed(job, nullptr, secondsSince(turnStart));
            endRun(jobCancelled, queuedCount(), false);
            co_return false;
        }
    }

    if (!approvedSessionSwitches_.contains(job.id)) {
        const std::shared_ptr<QueueJobRunning> runner = runner_;
        QCoro::Task<std::optional<QueueSessionSwitch>> asking = runner->sessionSwitch(job);
        std::optional<QueueSessionSwitch> request = co_await std::move(asking);
        if (!self) {
            co_return false;
        }
        if (stop.stop_requested()) {
            // Stopped while the runner looked at the open session: the job must not start (no
            // running task exists yet to take the stop), and the run ends as stopped.
            reportProcessed(job, nullptr, secondsSince(turnStart));
            endRun(true, 0, true);
            co_return false;
        }
        if (request) {
            setPendingSessionSwitch(std::move(request));
            reportProcessed(job, nullptr, secondsSince(turnStart));
            endRun(jobCancelled, queuedCount(), false);
            co_return false;
        }
    }
    co_return true;
}

std::optional<QueueUnreadableFiles> QueueManager::startJob(const QueueJob& job)
{
    approvedSessionSwitches_.erase(job.id);
    std::optional<QueueUnreadableFiles> leavingOut;
    if (const auto answered = leavingOut_.find(job.id); answered != leavingOut_.end()) {
        leavingOut = std::move(answered->second);
        leavingOut_.erase(answered);
    }
    setActiveJobID(job.id);
    setStatus(job.id, QueueJobStatus::running(firstProgress()));
    return leavingOut;
}

QCoro::Task<bool> QueueManager::runAndSettleJob(const QueueJob& job, std::optional<QueueUnreadableFiles> leavingOut,
                                                bool& jobCancelled, sk::MonotonicInstant turnStart)
{
    const QPointer<QueueManager> self(this);
    activeJobTask_ = sk::TaskHandle<QueueJobOutcome>::start(
        [runner = runner_, running = job, leavingOut = std::move(leavingOut),
         self](std::stop_token jobStop) -> QCoro::Task<QueueJobOutcome> {
            JobProgressHandler progress = [self, id = running.id](const JobProgress& report) {
                if (self) {
                    self->onProgress(id, report);
                }
            };
            QCoro::Task<QueueJobOutcome> work = runner->run(running, leavingOut, std::move(progress), jobStop);
            co_return co_await std::move(work);
        });
    const sk::TaskHandle<QueueJobOutcome> task = activeJobTask_;
    std::optional<QueueJobOutcome> outcome;
    std::exception_ptr error;
    try {
        QCoro::Task<QueueJobOutcome> awaiting = task.value();
        outcome = co_await std::move(awaiting);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    co_return settleJob(job, std::move(outcome), std::move(error), task.isCancelled(), jobCancelled, turnStart);
}

bool QueueManager::settleJob(const QueueJob& job, std::optional<QueueJobOutcome> outcome, std::exception_ptr error,
                             bool taskCancelled, bool& jobCancelled, sk::MonotonicInstant turnStart)
{
    const QUuid id = job.id;
    std::optional<QueueJobStatus> failedOutcome;
    if (outcome) {
        // An outcome is not always a completion: a stop the automation took as a lost bounce is a
        // cancellation, and an export that made no file failed.
        QueueJobStatus ended = QueueRules::endingStatus(std::move(*outcome), taskCancelled);
        outcome.reset();
        if (ended.is<QueueJobStatus::Completed>()) {
            outcome = std::get<QueueJobStatus::Completed>(std::move(ended.value)).outcome;
        } else if (ended.is<QueueJobStatus::Cancelled>()) {
            error = std::make_exception_ptr(sk::CancellationError());
        } else {
            failedOutcome = std::move(ended);
        }
    }

    if (failedOutcome) {
        setStatus(id, std::move(*failedOutcome));
        persist();
        activeJobTask_ = {};
        reportProcessed(job, nullptr, secondsSince(turnStart));
        return true;
    }
    if (outcome) {
        setStatus(id, QueueJobStatus::completed(std::move(*outcome)));
        persist();
        activeJobTask_ = {};
        reportProcessed(job, nullptr, secondsSince(turnStart));
        return true;
    }
    if (thrownAs<sk::CancellationError>(error)) {
        // A stopped import keeps what it had imported as a failed one does: reopened, it brings
        // in only the rest.
        if (auto marked = markingImported(jobs_, id, error)) {
            setJobs(std::move(*marked));
        }
        setStatus(id, QueueJobStatus::cancelled());
        persist();
        if (!userCancelledJobIDs_.contains(id)) {
            // Nobody cancelled this job on its own: the run was stopped.
            reportProcessed(job, nullptr, secondsSince(turnStart));
            endRun(true, 0, true);
            return false;
        }
        userCancelledJobIDs_.erase(id);
        activeJobTask_ = {};
        reportProcessed(job, nullptr, secondsSince(turnStart));
        jobCancelled = true;
        return true;
    }
    if (const auto interruption = thrownAs<QueueJobInterruption>(error)) {
        if (auto marked = markingImported(jobs_, id, error)) {
            setJobs(std::move(*marked));
        }
        // "press Start to continue" only while a job is left for Start to take.
        const std::vector<QueueJob> waiting = queuedJobs();
        const bool othersWait = std::any_of(waiting.begin(), waiting.end(),
                                            [&id](const QueueJob& queued) { return queued.id != id; });
        setStatus(id, QueueJobStatus::failed(othersWait ? interruption->message()
                                                        : interruption->messageWithNothingWaiting(),
                                             interruption->partial()));
        persist();
        activeJobTask_ = {};
        reportProcessed(job, error, secondsSince(turnStart));
        endRun(jobCancelled, queuedCount(), false);
        return false;
    }
    if (auto marked = markingImported(jobs_, id, error)) {
        setJobs(std::move(*marked));
    }
    setStatus(id, QueueJobStatus::failed(queueErrorMessage(error)));
    persist();
    activeJobTask_ = {};
    reportProcessed(job, error, secondsSince(turnStart));
    return true;
}

void QueueManager::onProgress(const QUuid& id, const JobProgress& progress)
{
    // Reports travel in tasks of their own and can arrive after the job ended: only a running
    // job takes them.
    const auto found = statuses_.find(id);
    if (found != statuses_.end() && found->second.is<QueueJobStatus::Running>()) {
        setStatus(id, QueueJobStatus::running(progress));
    }
}

void QueueManager::endRun(bool cancelled, std::int64_t waiting, bool over)
{
    setCompletionSummary(summaryOfList(cancelled, waiting, over));
    finishProcessing();
}

std::string QueueManager::summaryOfList(bool cancelled, std::int64_t waiting, bool over) const
{
    // Counted over every finished job the list shows, as the status line above it counts them:
    // jobs finished in an earlier run, or before a question paused this one, are no less on the
    // screen than those this run took.
    std::int64_t finished = 0;
    std::int64_t completed = 0;
    std::int64_t failed = 0;
    for (const QueueJob& job : jobs_) {
        const QueueJobStatus status = statusOf(job.id);
        if (status.is<QueueJobStatus::Completed>()) {
            ++completed;
        } else if (status.is<QueueJobStatus::Failed>()) {
            ++failed;
        } else if (status.is<QueueJobStatus::Cancelled>()) {
            cancelled = true;
        } else {
            continue;
        }
        ++finished;
    }
    return QueueRules::completionSummary(finished, completed, failed, cancelled, waiting, over);
}

void QueueManager::finishProcessing()
{
    setIsProcessing(false);
    setActiveJobID(std::nullopt);
    engineTask_ = {};
    activeJobTask_ = {};
}

void QueueManager::reportProcessed(const QueueJob& job, std::exception_ptr error, double seconds)
{
    const auto found = statuses_.find(job.id);
    const std::optional<QueueJobStatus> status =
        found == statuses_.end() ? std::nullopt : std::optional<QueueJobStatus>(found->second);
    const std::optional<SessionProcessedProperties> properties =
        SessionProcessed::from(job, status, std::move(error), seconds);
    if (!properties) {
        return;
    }
    const analytics::AnalyticsEvent processed = analytics::AnalyticsEvent::sessionProcessed(*properties);
    analytics::Analytics::capture(processed.name(), processed.properties());
    if (const auto milestone = analytics::FirstValueMilestone::record(*properties, defaults_, clock_.now())) {
        analytics::Analytics::capture(milestone->name(), milestone->properties());
    }
}

} // namespace quenda
