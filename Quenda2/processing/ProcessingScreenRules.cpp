/*
 * Turns the queue's published jobs, statuses and counts into texts, row permissions and selection
 * counts. ProcessingViewModel passes in the lists as they stand at each change and hands the
 * results to the bottom bar or the screen's properties. Nothing is kept between calls, so an
 * answer is as fresh as the lists given.
 */
#include <Quenda2/processing/ProcessingScreenRules.h>

#include <Quenda2/queue/QueueRules.h>
#include <Quenda2/ui/OperationProgressHeader.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda::processing {

QueueJobStatus statusOf(const std::map<QUuid, QueueJobStatus>& statuses, const QUuid& id)
{
    const auto found = statuses.find(id);
    return found == statuses.end() ? QueueJobStatus::queued() : found->second;
}

bool isQueued(const std::map<QUuid, QueueJobStatus>& statuses, const QUuid& id)
{
    return QueueRules::statusOf(statuses, id).is<QueueJobStatus::Queued>();
}

bool isFinished(const std::map<QUuid, QueueJobStatus>& statuses, const QUuid& id)
{
    return QueueRules::isFinished(QueueRules::statusOf(statuses, id));
}

bool anyFinished(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses)
{
    return std::any_of(jobs.begin(), jobs.end(),
                       [&statuses](const QueueJob& job) { return isFinished(statuses, job.id); });
}

std::string_view screenTitle(bool isProcessing)
{
    return isProcessing ? "Processing" : "Queue";
}

// When the formatter has no text for the fraction, "0%" stands in.
std::string percentText(double fraction)
{
    return ui::operationPercentText(fraction).value_or("0%");
}

std::optional<std::string> queuedStatusText(bool hasJobs, bool isProcessing, std::int64_t queuedCount)
{
    if (!hasJobs || isProcessing || queuedCount <= 0) {
        return std::nullopt;
    }
    return sk::text::formatInteger(queuedCount) + " queued";
}

// A queued job at index 0 of 3 in an idle queue gets remove and moveDown but not moveUp; once the
// queue runs, both moves go and remove stays.
RowActions rowActions(const QueueJobStatus& status, std::int64_t index, std::int64_t jobCount, bool isProcessing,
                      bool resumable)
{
    const bool queued = status.is<QueueJobStatus::Queued>();
    const bool running = status.is<QueueJobStatus::Running>();
    const bool movable = !isProcessing && queued;
    RowActions actions;
    actions.remove = queued;
    // Does not look at isProcessing: a resumable job that is queued, failed or cancelled can be
    // reopened while others run.
    actions.resume = !running && !status.is<QueueJobStatus::Completed>() && resumable;
    actions.stop = running;
    actions.moveUp = movable && index > 0;
    actions.moveDown = movable && index < jobCount - 1;
    return actions;
}

// Counts over the jobs rather than the selection, so a selected id whose job has gone adds
// nothing, nor does a selected job that is running or finished.
std::int64_t removableSelectionCount(const std::set<QUuid>& selection, const std::vector<QueueJob>& jobs,
                                     const std::map<QUuid, QueueJobStatus>& statuses)
{
    return std::count_if(jobs.begin(), jobs.end(),
                         [&](const QueueJob& job) { return selection.contains(job.id) && isQueued(statuses, job.id); });
}

// Looks only at whether the job is still there, not at its status: running and finished jobs stay
// selected.
std::set<QUuid> trimmedSelection(const std::set<QUuid>& selection, const std::vector<QueueJob>& jobs)
{
    std::set<QUuid> kept;
    for (const QueueJob& job : jobs) {
        if (selection.contains(job.id)) {
            kept.insert(job.id);
        }
    }
    return kept;
}

bool stopNeedsConfirmation(const QueueJob& job)
{
    return !job.kind.isExport();
}

std::string_view stopConfirmationTitle(bool organizes)
{
    return organizes ? "Stop organizing?" : "Stop importing?";
}

std::string sessionSwitchTitle(const QueueSessionSwitch& request)
{
    return "Open \u201c" + request.opening + "\u201d?";
}

std::string sessionSwitchOpenLabel(const QueueSessionSwitch& request)
{
    return "Open \u201c" + request.opening + "\u201d";
}

// A file is named only when it is the single one; an empty list takes the counted wording, so
// front() is not reached without a file.
std::string unreadableFilesTitle(const QueueUnreadableFiles& question)
{
    if (question.files.size() == 1) {
        return "Import without \u201c" + question.files.front().fileName + "\u201d?";
    }
    return "Import without " + std::to_string(question.files.size()) + " files?";
}

// Only exactly 1 takes the singular: "Import 1 Track", but "Import 0 Tracks".
std::string unreadableFilesImportLabel(const QueueUnreadableFiles& question)
{
    return "Import " + std::to_string(question.importable) + (question.importable == 1 ? " Track" : " Tracks");
}

} // namespace quenda::processing
