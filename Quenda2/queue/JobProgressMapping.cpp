/*
 * Builds a JobProgress from an export or an import report in the same order: one item per print or
 * phase, then the detail text, then the fraction. Both mappings get an item's state by comparing
 * its position with the report's current index, through the shared helpers. The export composes
 * its detail text from the report's names and flags, while the import passes its own detail
 * through unchanged.
 */
#include <Quenda2/queue/JobProgressMapping.h>

#include <QUuid>

#include <cstddef>
#include <cstdint>

namespace quenda::JobProgressMapping {
namespace {

// Lines before the current one are done, the current one runs, the rest wait: an index past
// the end finishes every line, a negative one leaves them all pending.
QueueJobItem::State stateAt(std::size_t position, std::int64_t current)
{
    // Must come before the cast: -1 would become 2^64 - 1 as an unsigned value, and the positions
    // below it would all read as done.
    if (current < 0) {
        return QueueJobItem::State::pending;
    }
    const auto index = static_cast<std::uint64_t>(current);
    // With current 1 and three lines, position 0 is done, 1 is running and 2 is pending; with
    // current 3 all three are done.
    if (position < index) {
        return QueueJobItem::State::done;
    }
    return position == index ? QueueJobItem::State::running : QueueJobItem::State::pending;
}

QueueJobItem line(std::string name, std::size_t position, std::int64_t current)
{
    return QueueJobItem{QUuid::createUuid(), std::move(name), stateAt(position, current), std::nullopt};
}

} // namespace

JobProgress exportJobProgress(const ExportProgress& progress, const std::vector<std::string>& printNames)
{
    JobProgress mapped;
    mapped.items.reserve(printNames.size());
    for (std::size_t i = 0; i < printNames.size(); ++i) {
        mapped.items.push_back(line(printNames[i], i, progress.printIndex));
    }
    mapped.detail = progress.currentPrintName.empty()
                        ? std::string("Rendering\u2026")
                        : "Rendering " + progress.currentPrintName + " \u2014 " + progress.currentFormat;
    // Replaces the rendering text set above. The order matters: the branch below tests only
    // proToolsNotResponding, so it would also catch a stalled restore and blame the bounce.
    // restoringIsolation alone changes no text.
    if (progress.proToolsNotResponding && progress.restoringIsolation) {
        mapped.detail =
            "Pro Tools is not responding: putting the session\u2019s solos and mutes back has had no answer for 30 "
            "seconds. Press Stop to end the job.";
    } else if (progress.proToolsNotResponding) {
        const std::string what =
            progress.currentPrintName.empty() ? std::string("The bounce") : "\u201c" + progress.currentPrintName + "\u201d";
        mapped.detail = "Pro Tools is not responding: " + what
                        + " has run 30 seconds past its length with no answer. Press Stop to end the job.";
    }
    mapped.proToolsNotResponding = progress.proToolsNotResponding;
    mapped.restoringIsolation = progress.restoringIsolation;
    // No bounce planned yet reads as nothing done.
    mapped.fraction = progress.fraction().value_or(0.0);
    return mapped;
}

JobProgress importJobProgress(const ImportProgress& progress)
{
    JobProgress mapped;
    mapped.items.reserve(progress.phases.size());
    for (std::size_t i = 0; i < progress.phases.size(); ++i) {
        mapped.items.push_back(line(std::string(title(progress.phases[i])), i, progress.phaseIndex));
    }
    mapped.detail = progress.detail;
    mapped.fraction = progress.fraction();
    return mapped;
}

} // namespace quenda::JobProgressMapping
