/*
 * Works out counts, fractions, texts and ending statuses from the values passed in, with no state
 * of its own. The functions over the list look each job up by id and take a missing status as
 * queued. The line for the list goes from jobs to statuses in list order and on to progressText,
 * while the end-of-run summary is put together from plain numbers.
 */
#include <Quenda2/queue/QueueRules.h>

#include <algorithm>
#include <cctype>

namespace quenda::QueueRules {

namespace {

constexpr std::string_view separator = " · ";

// The separator goes between parts only: "2 of 3 complete" and "1 failed" become "2 of 3 complete
// · 1 failed".
std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) {
            text += separator;
        }
        text += part;
    }
    return text;
}

} // namespace

// Finished means the job has ended, not that it succeeded; queued and running are the statuses
// left out.
bool isFinished(const QueueJobStatus& status)
{
    return status.is<QueueJobStatus::Completed>() || status.is<QueueJobStatus::Failed>()
           || status.is<QueueJobStatus::Cancelled>();
}

QueueJobStatus statusOf(const std::map<QUuid, QueueJobStatus>& statuses, const QUuid& id)
{
    const auto found = statuses.find(id);
    return found == statuses.end() ? QueueJobStatus::queued() : found->second;
}

std::int64_t queuedCount(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses)
{
    return std::count_if(jobs.begin(), jobs.end(), [&statuses](const QueueJob& job) {
        const auto found = statuses.find(job.id);
        return found == statuses.end() || found->second.is<QueueJobStatus::Queued>();
    });
}

// Each ended job counts as 1, a failed or cancelled one too, and a running job adds its own
// fraction. One completed, one failed, one running at 0.5 and one queued give 2.5 / 4 = 0.625.
double overallFraction(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses)
{
    // An empty list would otherwise divide zero by zero.
    if (jobs.empty()) {
        return 0;
    }
    double done = 0;
    for (const QueueJob& job : jobs) {
        const auto found = statuses.find(job.id);
        if (found == statuses.end()) {
            continue;
        }
        if (isFinished(found->second)) {
            done += 1;
        } else if (const auto* running = found->second.as<QueueJobStatus::Running>()) {
            done += running->progress.fraction;
        }
    }
    return done / static_cast<double>(jobs.size());
}

std::string statusLine(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses,
                       bool processing)
{
    // Built from the list, not the map, so a status whose job is not listed cannot enter the
    // counts.
    std::vector<QueueJobStatus> inOrder;
    inOrder.reserve(jobs.size());
    for (const QueueJob& job : jobs) {
        inOrder.push_back(statusOf(statuses, job.id));
    }
    return progressText(inOrder, processing);
}

// Only an export can end as anything but completed here; other outcomes return at the first check.
QueueJobStatus endingStatus(QueueJobOutcome outcome, bool stopped)
{
    const auto* exported = std::get_if<ExportOutcome>(&outcome.value);
    if (!exported) {
        return QueueJobStatus::completed(std::move(outcome));
    }
    // Tested before the rendered count, so a stopped export with failures is cancelled even if
    // some files were made. Stopped without failures, it is judged like any other.
    if (stopped && exported->failedCount() > 0) {
        return QueueJobStatus::cancelled();
    }
    // Zero rendered files is a failure only if there was something to do: a requested bounce, a
    // failed one or a skipped print. An export with none of these completes.
    const bool madeNothing = exported->renderedCount() == 0
                             && (exported->requestedBounces > 0 || exported->failedCount() > 0
                                 || !exported->skippedPrints.empty());
    if (!madeNothing) {
        return QueueJobStatus::completed(std::move(outcome));
    }
    std::string message = "No file was rendered.";
    if (exported->failedCount() == 0 && !exported->skippedPrints.empty()) {
        message = "No file was rendered: every print was skipped.";
    }
    // Only the first non-empty error is added, which keeps the message short; the full outcome
    // travels along in the failed status.
    for (const ExportOutcome::BounceResult& result : exported->results) {
        if (result.error && !result.error->empty()) {
            message += " " + *result.error;
            break;
        }
    }
    return QueueJobStatus::failed(std::move(message), std::move(outcome));
}

// With one of three jobs completed, one failed and one queued, the text is "Processing 2 of 3…"
// during a run and "2 of 3 done." outside it. Once the queued one completes it reads "2 of 3
// complete · 1 failed.", whatever the processing flag says.
std::string progressText(const std::vector<QueueJobStatus>& statuses, bool processing)
{
    const auto count = static_cast<std::int64_t>(statuses.size());
    if (count == 0) {
        return "Nothing processing";
    }
    std::int64_t completed = 0;
    std::int64_t failed = 0;
    std::int64_t cancelled = 0;
    for (const QueueJobStatus& status : statuses) {
        completed += status.is<QueueJobStatus::Completed>() ? 1 : 0;
        failed += status.is<QueueJobStatus::Failed>() ? 1 : 0;
        cancelled += status.is<QueueJobStatus::Cancelled>() ? 1 : 0;
    }
    const std::int64_t finished = completed + failed + cancelled;
    const std::string ofCount = std::to_string(finished) + " of " + std::to_string(count);
    if (finished < count) {
        return processing ? "Processing " + ofCount + "…" : ofCount + " done.";
    }
    // The count is at least 1 here, so a lone completed job gives "All 1 session complete."
    if (completed == count) {
        return "All " + std::to_string(count) + " session" + (count == 1 ? "" : "s") + " complete.";
    }
    std::vector<std::string> parts{std::to_string(completed) + " of " + std::to_string(count) + " complete"};
    if (failed != 0) {
        parts.push_back(std::to_string(failed) + " failed");
    }
    if (cancelled > 0) {
        parts.push_back(std::to_string(cancelled) + " cancelled");
    }
    return joined(parts) + ".";
}

// Processed 3, completed 2, failed 1 and waiting 2 in an unfinished run give "2 of 3 complete · 1
// failed · paused · 2 waiting". A finished run leaves the waiting part out.
std::string completionSummary(std::int64_t processed, std::int64_t completed, std::int64_t failed, bool cancelled,
                              std::int64_t waiting, bool finished)
{
    const std::optional<std::string> paused = finished ? std::nullopt : waitingText(waiting);
    if (processed < 1) {
        // With nothing processed, waiting jobs take precedence over the cancelled text.
        if (paused) {
            std::string text = *paused;
            // The waiting text starts in lower case because it usually follows other parts;
            // standing alone it becomes "Paused · 2 waiting". The cast matters because toupper is
            // undefined for negative char values.
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
            return text;
        }
        return cancelled ? "Cancelled — nothing ran." : "Nothing to process.";
    }
    std::vector<std::string> parts{std::to_string(completed) + " of " + std::to_string(processed) + " complete"};
    if (failed >= 1) {
        parts.push_back(std::to_string(failed) + " failed");
    }
    if (cancelled) {
        parts.emplace_back("cancelled");
    }
    if (paused) {
        parts.push_back(*paused);
    }
    return joined(parts);
}

std::optional<std::string> waitingText(std::int64_t waiting)
{
    // Zero and negative counts both mean there is nothing to mention.
    if (waiting < 1) {
        return std::nullopt;
    }
    return "paused · " + std::to_string(waiting) + " waiting";
}

} // namespace quenda::QueueRules
