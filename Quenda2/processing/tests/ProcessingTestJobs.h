/*
 * Fills the domain structs with fixed sample values, so a test spells out just the part it is
 * about. Both job builders draw a fresh random id, so two calls with the same arguments still make
 * two different jobs; keep the returned job, or read it back from the queue, to refer to it later.
 * The outcome builders supply the default arguments of the completed-status builders, which
 * therefore describe a run where everything requested was done.
 */
#pragma once

// Jobs, statuses and outcomes for the queue screen's tests, made from a few words each.

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda::processing::test {

// The display texts stay "Song" and "1 print" whatever is passed. Empty lists give a payload with
// no prints and no formats.
inline QueueJob exportJob(std::vector<std::string> printNames = {"Mix"},
                          std::vector<AudioFormat> formats = {AudioFormat::wav},
                          std::optional<std::string> sessionPath = std::string("/Sessions/Song/Song.ptx"))
{
    ExportJobPayload payload;
    payload.sessionName = "Song";
    payload.sessionPath = std::move(sessionPath);
    for (std::string& name : printNames) {
        Print print;
        print.name = std::move(name);
        payload.exportData.prints.push_back(print);
    }
    for (AudioFormat format : formats) {
        MultipleAudioFormat entry;
        entry.audioFormat = format;
        payload.exportData.multipleAudioFormats.push_back(entry);
    }
    return QueueJob{QUuid::createUuid(), "Song",      "1 print", QueueJobKind::export_(std::move(payload)),
                    sk::Date{},          std::nullopt};
}

// An organise job is an import payload with its flag set, so both share one job kind; the flag
// also picks the job's text.
inline QueueJob importJob(bool organize = false, std::vector<std::string> trackNames = {"Kick", "Snare"},
                          std::optional<std::string> sessionPath = std::string("/Sessions/Song/Song.ptx"))
{
    ImportJobPayload payload;
    payload.isOrganize = organize;
    payload.sessionPath = std::move(sessionPath);
    for (std::string& name : trackNames) {
        Instrument track;
        track.name = std::move(name);
        payload.data.tracks.push_back(track);
    }
    return QueueJob{QUuid::createUuid(), organize ? "Organise" : "Import",
                    "2 tracks",          QueueJobKind::importJob(std::move(payload)),
                    sk::Date{},          std::nullopt};
}

inline JobProgress progressOf(double fraction, std::string detail = {}, std::vector<QueueJobItem> items = {})
{
    return JobProgress{fraction, std::move(detail), std::move(items)};
}

// The random id keeps two steps of the same name apart.
inline QueueJobItem stepItem(std::string name, QueueJobItem::State state)
{
    return QueueJobItem{QUuid::createUuid(), std::move(name), state, std::nullopt};
}

// Every requested bounce rendered, with what else the test adds.
inline ExportOutcome cleanExport(std::int64_t bounces = 1)
{
    // Requested and delivered counts must agree for the outcome to be clean: three bounces give
    // three results, all named "Mix" in WAV.
    ExportOutcome outcome;
    outcome.requestedBounces = bounces;
    for (std::int64_t i = 0; i < bounces; ++i) {
        ExportOutcome::BounceResult result;
        result.printName = "Mix";
        result.formatLabel = "WAV";
        outcome.results.push_back(result);
    }
    return outcome;
}

inline AutomationOutcome importOutcome(std::int64_t tracks = 2)
{
    AutomationOutcome outcome;
    outcome.requested = tracks;
    outcome.applied = tracks;
    return outcome;
}

inline QueueJobStatus completedExport(ExportOutcome outcome = cleanExport())
{
    return QueueJobStatus::completed(QueueJobOutcome::export_(std::move(outcome)));
}

inline QueueJobStatus completedImport(AutomationOutcome outcome = importOutcome())
{
    return QueueJobStatus::completed(QueueJobOutcome::importJob(std::move(outcome)));
}

} // namespace quenda::processing::test
