#pragma once

// The wording of the queue: its one-line status and the summary shown when a run ends; and what
// the queue's counts are, read from its jobs and their statuses. Pure.

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>

#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenda::QueueRules {

// Completed, failed or cancelled.
bool isFinished(const QueueJobStatus& status);
// A job's status; queued when the job has none.
QueueJobStatus statusOf(const std::map<QUuid, QueueJobStatus>& statuses, const QUuid& id);
// The jobs whose status is queued (or missing).
std::int64_t queuedCount(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses);
// 0 without jobs; else (finished jobs + the running jobs' fractions) ÷ the number of jobs.
double overallFraction(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses);
// progressText over the jobs' statuses in queue order.
std::string statusLine(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses,
                       bool processing);

// How a job that returned an outcome ended. An export that made no file failed, with `outcome` as
// what it did; one whose stop was requested (`stopped`) and that lost a bounce to it was
// cancelled; every other outcome completed.
QueueJobStatus endingStatus(QueueJobOutcome outcome, bool stopped);

// One status per job of the queue, in queue order (queued for a job without one), and whether
// the queue is processing: "Nothing processing", "Processing 1 of 4…", "1 of 4 done.",
// "All 3 sessions complete." or "2 of 5 complete · 1 failed · 2 cancelled.".
std::string progressText(const std::vector<QueueJobStatus>& statuses, bool processing);

// The end of a run: how many jobs it processed, completed and failed, whether one was
// cancelled, how many still wait, and whether it finished (false: it stopped with jobs
// waiting). "2 of 3 complete · 1 failed", "Paused · 2 waiting", "Nothing to process." …
std::string completionSummary(std::int64_t processed, std::int64_t completed, std::int64_t failed, bool cancelled,
                              std::int64_t waiting, bool finished);

// "paused · <count> waiting" for one waiting job or more; none otherwise.
std::optional<std::string> waitingText(std::int64_t waiting);

} // namespace quenda::QueueRules
