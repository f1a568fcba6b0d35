/*
 * Turns job outcomes into the lines a row shows, judges whether an outcome is clean, and compares
 * statuses. QueueJobStatus::items() hands a completed or partly done job to
 * QueueJobOutcome::items(), which picks the export or import builder by the variant's type. The
 * comparisons written here treat canonically equivalent texts as equal, and the defaulted ones in
 * the header build on them.
 */
#include <Quenda2/queue/QueueJobStatus.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {

namespace {

using State = QueueJobItem::State;

// Two absent texts are equal, but an absent text and an empty one are not.
bool statusEqualText(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (!a || !b) {
        return !a && !b;
    }
    return sk::text::equalCanonical(*a, *b);
}

constexpr std::string_view separator = " — ";

void appendLines(std::vector<QueueJobItem>& items, const std::vector<std::string>& entries, std::string_view prefix,
                 State state)
{
    for (const std::string& entry : entries) {
        items.push_back({QUuid::createUuid(), std::string(prefix) + entry, state, std::nullopt});
    }
}

std::vector<QueueJobItem> exportItems(const ExportOutcome& outcome)
{
    std::vector<QueueJobItem> items;
    items.reserve(outcome.results.size() + outcome.skippedPrints.size() + outcome.warnings.size());
    // A print of one file per track bounces several files in one format: each line then names
    // its own file, so that the lines tell the stems apart.
    const auto sharesItsLine = [&outcome](const ExportOutcome::BounceResult& result) {
        // The count includes the result itself, so more than 1 means another line would read the
        // same. Two WAV files of the print Stems become "Stems — WAV — Kick.wav" and "Stems — WAV
        // — Snare.wav"; a lone one stays "Mix — WAV".
        return std::count_if(outcome.results.begin(), outcome.results.end(), [&result](const auto& other) {
                   return other.printName == result.printName && other.formatLabel == result.formatLabel;
               }) > 1;
    };
    for (const ExportOutcome::BounceResult& result : outcome.results) {
        std::string name = result.printName + std::string(separator) + result.formatLabel;
        if (sharesItsLine(result) && !result.fileName.empty()) {
            name += std::string(separator) + result.fileName;
        }
        // The error serves twice: its presence makes the line failed, and its text becomes the
        // detail.
        items.push_back({QUuid::createUuid(), std::move(name), result.error ? State::failed : State::done, result.error});
    }
    appendLines(items, outcome.skippedPrints, {}, State::failed);
    appendLines(items, outcome.warnings, {}, State::warning);
    return items;
}

// Failures come before warnings. No line is ever marked done, so an import with nothing to report
// gives an empty list. The three lists marked failed are the ones isClean() tests, so the two must
// be kept in step.
std::vector<QueueJobItem> importItems(const AutomationOutcome& outcome)
{
    std::vector<QueueJobItem> items;
    appendLines(items, outcome.skipped, {}, State::failed);
    appendLines(items, outcome.routingFailures, "Routing — ", State::failed);
    appendLines(items, outcome.deletionFailures, "Delete — ", State::failed);
    appendLines(items, outcome.notApplied, {}, State::warning);
    appendLines(items, outcome.warnings, {}, State::warning);
    return items;
}

bool exportIsClean(const ExportOutcome& outcome)
{
    const auto bounced = std::count_if(outcome.results.begin(), outcome.results.end(),
                                       [](const ExportOutcome::BounceResult& result) { return !result.error; });
    // The last test catches bounces that left no result: with 4 requested and 3 results, all good,
    // the first test passes (3 of 3) but 3 is not 4, so the export is not clean.
    return static_cast<std::size_t>(bounced) == outcome.results.size() && outcome.skippedPrints.empty()
           && bounced == outcome.requestedBounces;
}

} // namespace

// Because the id counts, lines built twice from one outcome differ even when their texts match.
bool QueueJobItem::operator==(const QueueJobItem& other) const
{
    return id == other.id && sk::text::equalCanonical(name, other.name) && state == other.state
           && statusEqualText(detail, other.detail);
}

bool JobProgress::operator==(const JobProgress& other) const
{
    return fraction == other.fraction && sk::text::equalCanonical(detail, other.detail) && items == other.items
           && proToolsNotResponding == other.proToolsNotResponding && restoringIsolation == other.restoringIsolation;
}

std::vector<QueueJobItem> QueueJobOutcome::items() const
{
    if (const auto* outcome = std::get_if<ExportOutcome>(&value)) {
        return exportItems(*outcome);
    }
    // The variant has two alternatives, so what is not an export outcome is an AutomationOutcome.
    return importItems(std::get<AutomationOutcome>(value));
}

bool QueueJobOutcome::isClean() const
{
    if (const auto* outcome = std::get_if<ExportOutcome>(&value)) {
        return exportIsClean(*outcome);
    }
    const auto& outcome = std::get<AutomationOutcome>(value);
    return outcome.skipped.empty() && outcome.routingFailures.empty() && outcome.deletionFailures.empty();
}

// Written out rather than defaulted because the message needs canonical comparison. `reopened`
// counts, so reopening a failed job changes its status.
bool QueueJobStatus::Failed::operator==(const Failed& other) const
{
    return sk::text::equalCanonical(message, other.message) && partial == other.partial && reopened == other.reopened;
}

// A running job's lines are copied with their ids; those of a completed or failed job are rebuilt
// with new ids on each call, so ids cannot be used to match lines between calls. Queued,
// cancelled, and failed without a partial outcome give none.
std::vector<QueueJobItem> QueueJobStatus::items() const
{
    if (const auto* running = as<Running>()) {
        return running->progress.items;
    }
    if (const auto* completed = as<Completed>()) {
        return completed->outcome.items();
    }
    if (const auto* failed = as<Failed>()) {
        return failed->partial ? failed->partial->items() : std::vector<QueueJobItem>{};
    }
    return {};
}

} // namespace quenda
