#pragma once

// The decisions of the queue screen that follow from the queue's published values alone: its
// title and percentage, the bottom bar's status, which actions each job's row is given, how the
// multiple selection counts, and the words of its questions. Pure.

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>
#include <Quenda2/queue/QueueSessionSwitch.h>
#include <Quenda2/queue/QueueUnreadableFiles.h>

#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::processing {

// A job without an entry counts as queued.
QueueJobStatus statusOf(const std::map<QUuid, QueueJobStatus>& statuses, const QUuid& id);
bool isQueued(const std::map<QUuid, QueueJobStatus>& statuses, const QUuid& id);
// Completed, failed or cancelled; a job without an entry is not finished.
bool isFinished(const std::map<QUuid, QueueJobStatus>& statuses, const QUuid& id);
bool anyFinished(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses);

// "Processing" while the queue runs, else "Queue".
std::string_view screenTitle(bool isProcessing);
// The overall fraction in whole percent, halves away from zero, and "%": 0.125 is "13%".
std::string percentText(double fraction);
// "<n> queued" for the bottom bar: only with jobs, while idle and with queued jobs.
std::optional<std::string> queuedStatusText(bool hasJobs, bool isProcessing, std::int64_t queuedCount);

// What a row is given besides the actions every row has (reveal, retry routing, the selection
// toggle): each flag stands for a closure the row receives.
struct RowActions {
    bool remove = false;   // queued
    bool resume = false;   // neither running nor completed, and the job can be reopened
    bool stop = false;     // running
    bool moveUp = false;   // movable and not first
    bool moveDown = false; // movable and not last

    bool operator==(const RowActions&) const = default;
};

// `resumable`: QueueJobResumption::make gives a resumption for the job.
RowActions rowActions(const QueueJobStatus& status, std::int64_t index, std::int64_t jobCount, bool isProcessing,
                      bool resumable);

// Where a job lands: the destination index of the list before the move.
inline std::int64_t moveUpDestination(std::int64_t index)
{
    return index - 1;
}
inline std::int64_t moveDownDestination(std::int64_t index)
{
    return index + 2;
}

// The selected ids whose jobs are in the queue and queued: what removing the selection removes.
std::int64_t removableSelectionCount(const std::set<QUuid>& selection, const std::vector<QueueJob>& jobs,
                                     const std::map<QUuid, QueueJobStatus>& statuses);
// The selection kept to the ids `jobs` still holds.
std::set<QUuid> trimmedSelection(const std::set<QUuid>& selection, const std::vector<QueueJob>& jobs);

// The stop of an import or organise job is asked about first; an export stops at once.
bool stopNeedsConfirmation(const QueueJob& job);
// "Stop organizing?" for an organise job, "Stop importing?" for an import.
std::string_view stopConfirmationTitle(bool organizes);
inline constexpr std::string_view stopConfirmationMessage = "Changes already made in Pro Tools aren\u2019t undone.";

// "Open “<opening>”?" and the open button "Open “<opening>”".
std::string sessionSwitchTitle(const QueueSessionSwitch& request);
std::string sessionSwitchOpenLabel(const QueueSessionSwitch& request);

// "Import without “Piano.aiff”?" for one file, "Import without 3 files?" for more; and the button
// that does so, "Import 8 Tracks".
std::string unreadableFilesTitle(const QueueUnreadableFiles& question);
std::string unreadableFilesImportLabel(const QueueUnreadableFiles& question);

} // namespace quenda::processing
