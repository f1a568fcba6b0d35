// What a run gathers for its outcome, and the progress reports it sends on the way. The count
// only grows: a receiver never sees completedBounces go back within a run.

#include <Quenda2/automation/export/ExportRun.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/export/ProToolsExport.h>
#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <algorithm>

namespace quenda {

using sk::log::pub;

// A print's own formats replace the run's list entirely, they are not merged with it. Null and
// empty overrides both fall back to the run's shared requests. The sample rate prefix and
// add-to-project settings come from the run's data even for overridden formats.
std::vector<FormatBounceRequest> ExportRun::requestsFor(const Print& print) const
{
    if (print.formatOverrides && !print.formatOverrides->empty()) {
        return ProToolsExport::formatRequests(*print.formatOverrides, data.usePrefixSampleRate, data.addToProject);
    }
    return formatRequests;
}

namespace {

std::int64_t stemCount(const std::vector<ptk::Track>& tracks)
{
    return static_cast<std::int64_t>(ProToolsNameMatching::withoutFolders(tracks).size());
}

} // namespace

// Files the print yields per format: one for each track that is not a folder when tracks are
// bounced individually, otherwise a single file however many tracks feed it.
std::int64_t ExportRun::units(const Print& print)
{
    return print.format.individualTracks ? stemCount(print.tracks) : 1;
}

// Needs prints and the shared format requests in place, since the total is worked out from them.
// Three individual tracks in two formats plus one mix in two formats give 3 * 2 + 1 * 2 = 8.
void ExportRun::startCounting()
{
    bounceTotal = 0;
    for (const Print& print : prints) {
        bounceTotal += units(print) * static_cast<std::int64_t>(requestsFor(print).size());
    }
    completed = 0;
    results.clear();
    skippedPrints.clear();
    warnings.clear();
    mixSourceWarningKeys.clear();
}

void ExportRun::skipPrint(PrintTurn& turn, const std::string& reason, bool logged)
{
    if (logged) {
        automationLogger().notice("export '", pub(turn.displayName), "': ", pub(reason), " \u2014 skipped");
    }
    skippedPrints.push_back(turn.displayName + " \u2014 " + reason);
    // Tracks already counted as missing are taken off, so they do not count twice. With four
    // individual tracks, two formats and one missing track, the share is 8, 2 are already counted
    // and 6 are added. Storing the whole share afterwards makes a repeated skip add 0.
    const std::int64_t share = units(turn.print) * static_cast<std::int64_t>(turn.requests.size());
    completed += std::max<std::int64_t>(0, share - turn.missingCounted);
    turn.missingCounted = share;
    report(turn, {});
}

void ExportRun::warnAboutPrint(const PrintTurn& turn, const std::string& text)
{
    automationLogger().notice("export '", pub(turn.displayName), "': ", pub(text));
    warnings.push_back(turn.displayName + ": " + text);
}

void ExportRun::countMissingTracks(PrintTurn& turn)
{
    // Only individual track prints lose files to missing tracks; a mix still makes one file per
    // format. Five tracks with three present in two formats add 2 * 2 = 4. The amount is added on
    // each call, so call this once per turn.
    const std::int64_t missing = stemCount(turn.print.tracks) - stemCount(turn.presentTracks);
    if (!turn.print.format.individualTracks || missing <= 0) {
        return;
    }
    const std::int64_t counted = missing * static_cast<std::int64_t>(turn.requests.size());
    completed += counted;
    turn.missingCounted += counted;
    report(turn, {});
}

void ExportRun::reportBounceStarting(const PrintTurn& turn, const std::string& formatLabel) const
{
    report(turn, formatLabel);
}

void ExportRun::recordWrittenFile(const PrintTurn& turn, const std::string& formatLabel, const std::string& fileName,
                                  const std::vector<std::string>& notes,
                                  const std::optional<std::string>& mainOutputDescription)
{
    for (const std::string& note : notes) {
        warnings.push_back(ProToolsExport::printNoteLine(note, turn.print, formatLabel));
    }
    if (mainOutputDescription) {
        // A print of individual tracks can record many files in one format; the key lets this
        // warning through once per print and format.
        const std::string key = turn.displayName + "|" + formatLabel + "|missing-mix-source";
        if (mixSourceWarningKeys.insert(key).second) {
            const std::string refused = turn.sources.empty() ? std::string() : turn.sources.front().name;
            warnings.push_back(turn.displayName + " (" + formatLabel + "): mix source '" + refused
                               + "' not in the session \u2014 bounced from " + *mainOutputDescription);
        }
    }
    if (const std::optional<std::string> custom = ProToolsExport::unusableCustomFolder(data)) {
        // The user asked for another folder: say where the file went instead.
        std::string written = fileName;
        // fileName comes without its extension, so the note takes it from the first request with
        // this label. If none matches, the bare name is used.
        for (const FormatBounceRequest& request : turn.requests) {
            if (ProToolsExport::formatLabel(request) == formatLabel) {
                written += "." + std::string(fileExtension(request.audioFormat));
                break;
            }
        }
        const std::string note = written + " could not go to \u201c" + *custom
                                 + "\u201d, which is not an absolute folder path \u2014 it is in \u201c"
                                 + stagingFolder.string() + "\u201d.";
        warnings.push_back(ProToolsExport::printNoteLine(note, turn.print, formatLabel));
    }
    ExportOutcome::BounceResult result;
    result.printName = turn.displayName;
    result.formatLabel = formatLabel;
    result.fileName = fileName;
    results.push_back(std::move(result));
    // Counted before the report, so the receiver sees this file included.
    ++completed;
    report(turn, formatLabel);
}

void ExportRun::recordFailedFile(const PrintTurn& turn, const std::string& formatLabel, const std::string& fileName,
                                 const std::string& errorText)
{
    ExportOutcome::BounceResult result;
    result.printName = turn.displayName;
    result.formatLabel = formatLabel;
    result.fileName = fileName;
    // A set error marks the file as not written, and solosLeftOnWarning passes over such results.
    // The failure still counts as completed, so the progress can reach the total.
    result.error = errorText;
    results.push_back(std::move(result));
    ++completed;
    report(turn, formatLabel);
}

void ExportRun::report(const PrintTurn& turn, const std::string& currentFormat, bool notResponding) const
{
    // Without a handler nothing is sent, but the callers have already updated their counts.
    if (!progress) {
        return;
    }
    ExportProgress value;
    value.totalBounces = bounceTotal;
    value.completedBounces = completed;
    value.currentPrintName = turn.displayName;
    value.currentFormat = currentFormat;
    value.printIndex = static_cast<std::int64_t>(turn.position);
    value.printCount = static_cast<std::int64_t>(prints.size());
    value.proToolsNotResponding = notResponding;
    progress(value);
}

std::string ProToolsExport::printNoteLine(const std::string& note, const Print& print, const std::string& formatLabel)
{
    return print.displayName() + " (" + formatLabel + "): " + note;
}

ExportOutcome ExportRun::outcome() const
{
    ExportOutcome outcome;
    // The planned total, including skipped prints and missing tracks, so results can hold fewer
    // entries.
    outcome.requestedBounces = bounceTotal;
    outcome.results = results;
    outcome.skippedPrints = skippedPrints;
    outcome.warnings = warnings;
    outcome.outputDirectory = outputFolder;
    return outcome;
}

} // namespace quenda
